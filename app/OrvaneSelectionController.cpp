#include "app/OrvaneSelectionController.h"

OrvaneSelectionController::OrvaneSelectionController(UIKRVScene* ui_scene) : m_ui_scene(ui_scene) {}

OrvaneSelectionController::~OrvaneSelectionController() = default;
