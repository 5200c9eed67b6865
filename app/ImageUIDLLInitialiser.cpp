#include "app/ImageUIDLLInitialiser.h"

ImageUIDLLInitialiser::ImageUIDLLInitialiser() = default;
