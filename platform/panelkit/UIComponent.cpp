/*
 * Holds the out-of-line virtual destructor, through which derived parts are deleted.
 */
#include "platform/panelkit/UIComponent.h"

UIComponent::~UIComponent() = default;
