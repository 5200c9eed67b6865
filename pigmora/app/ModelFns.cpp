#include "pigmora/app/ModelFns.h"

#include <memory>

#include "pigmora/app/PGActionTable.h"
#include "pigmora/app/PGBrowserWindow_qt.h"

namespace {

ModelFns::OpenAction g_open_action = nullptr;

}  // namespace

PGBrowserWindow_PBC* ModelFns::get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                          char display_option, int rows_text, bool ref_drawing,
                                          bool models, bool, bool model_drawings) {
    auto actions = std::make_unique<PGActionTable>();
    if (ref_drawing) {
        actions->add("Set to Reference Drawing");
        actions->add("Clear Reference Drawing");
    }
    if (models) {
        actions->add("Add Model...");
        actions->add("Remove Model");
    }
    if (g_open_action != nullptr) {
        actions->add("Open Current Model", g_open_action);
    }
    if (model_drawings) {
        actions->add("Add Drawing to Model...");
        actions->add("New Model using Drawing...");
    }
    auto* window = new PGBrowserWindow();
    window->init(doc, map, peg, display_option, rows_text, std::move(actions));
    window->create_frame("", KRVRectangle());
    return window;
}

void ModelFns::set_open_action(OpenAction action) {
    g_open_action = action;
}

ModelFns::OpenAction ModelFns::inq_open_action() {
    return g_open_action;
}
