#include "pigmora/app/PigmoraService.h"

#include "pigmora/app/PalWinEventSink.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/panelkit/KRVApp_PBC.h"

PigmoraService::PigmoraService(ChangeMngr* undo, bool colour_stylist, KRVApp_PBC* app)
    : m_undo(undo), m_app(app), m_sink(std::make_unique<PalWinEventSink>()) {
    // Nothing to step or describe until a browser is open.
    m_jog = [](int) {};
    m_desc = [](char* text, int size) {
        if (text != nullptr && size > 0) {
            text[0] = '\0';
        }
    };
    if (m_app != nullptr) {
        m_app->set_event_sink(m_sink.get());
    }
    const TemplateColour first(SysPalTemplate::inq_syspal_template(nullptr), 1);
    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    colours->set_default_tcol(first);
    colours->set_currlcol(first);
    m_multiple_selection = colour_stylist;
    m_editable = colour_stylist;
}

PigmoraService::~PigmoraService() {
    m_jog = nullptr;
    m_desc = nullptr;
    if (m_app != nullptr && m_app->inq_event_sink() == m_sink.get()) {
        m_app->set_event_sink(nullptr);
    }
}

void PigmoraService::activate() {
    m_active = true;
}

void PigmoraService::deactivate() {
    m_active = false;
}

void PigmoraService::apply_edits() {}
