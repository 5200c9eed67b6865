#include "pigmora/app/ZtColModRefWindow_PBC.h"

#include "platform/pgfvui/ZtCanvas_PBC.h"

ZtColModRefWindow_PBC::ZtColModRefWindow_PBC() = default;

ZtColModRefWindow_PBC::~ZtColModRefWindow_PBC() = default;

void ZtColModRefWindow_PBC::set_choices(DrawingChoiceArray* choices) {
    if (choices != m_choices) {
        clear();
    }
    m_choices = choices;
}

void ZtColModRefWindow_PBC::clear() {
    if (ZtCanvas_PBC* canvas = inq_zt_canvas()) {
        canvas->clear();
    }
}
