#include "app/replay/ReplayPanel_qt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/replay/ReplayPanelFormView_qt.h"
#include "app/replay/ReplayPanelFrame_qt.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/panelkit/BitmapBackground.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"

namespace {

// A setting that must be a whole number: anything else gives def.
int whole_setting(const char* key, int def) {
    const std::string text = KRVDefaults::inq_default(key, "").str();
    if (text.empty()) {
        return def;
    }
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t')) {
        ++end;
    }
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < -1000000000 ||
        value > 1000000000) {
        return def;
    }
    return static_cast<int>(value);
}

}  // namespace

ReplayPanel::ReplayPanel() : m_canvas(std::make_unique<GraphicCanvas>()) {
    hand_background_to(m_canvas.get());
    make_frame();
    show_current_frame();
}

void ReplayPanel::make_frame() {
    m_frame = new ReplayPanelFrame(this);
    m_frame->Create(this, "Replay Panel", krv_ws_child | krv_ws_overlappedwindow, KRVRectangle());
    m_placed = false;
}

ReplayPanel::~ReplayPanel() {
    // The frame goes while the panel is whole: its fields commit as they
    // lose the focus on the way out.
    delete m_frame.data();
    discard_replay_frames();
}

void ReplayPanel::discard_replay_frames() {
    if (m_frame_folder.is_null()) {
        return;
    }
    // Only a folder this panel made is removed: it holds nothing else.
    std::error_code ec;
    std::filesystem::remove_all(m_frame_folder.str(), ec);
    if (ec) {
        std::fprintf(stderr, "Replay Panel: could not remove %s: %s\n", m_frame_folder.c_str(),
                     ec.message().c_str());
    }
    m_frame_folder = KRVString();
    m_folder_ok = false;
}

GraphicCanvas_PBC* ReplayPanel::get_canvas() {
    return m_canvas.get();
}

ReplayPanelFormView* ReplayPanel::inq_form() const {
    return m_frame != nullptr ? m_frame->inq_form() : nullptr;
}

void ReplayPanel::open_panel() {
    if (m_frame == nullptr) {
        make_frame();
    }
    ReplayPanel_PBC::open_panel();
    setup_renderer();
    show_current_frame();
    if (!m_placed && m_frame != nullptr) {
        // The default place may leave the controls below the MDI area.
        m_frame->move(0, 0);
        m_placed = true;
    }
    make_key_and_order_to_front();
    if (ReplayPanelFormView* form = inq_form()) {
        form->fill();
    }
}

void ReplayPanel::close_panel() {
    order_out();
}

void ReplayPanel::close_requested() {
    stop_generating();
    order_out();
}

void ReplayPanel::frame_generated(KRVPixmap* image) {
    const unsigned first = inq_first_frame();
    const unsigned last = inq_last_frame();
    const unsigned current = inq_current_frame();
    ReplayPanelFormView* form = inq_form();
    if (form != nullptr) {
        form->set_progress(static_cast<int>((current - first) * 100 / (last - first + 1)));
        form->set_counter(KRVString(std::to_string(current)));
    }
    ReplayPanel_PBC::frame_generated(image);
    m_canvas->need_redraw();
    m_canvas->redraw_now();
    if (m_folder_ok) {
        char name[32];
        std::snprintf(name, sizeof name, "/%04u.tiff", current);
        const KRVString path(m_frame_folder.str() + name);
        if (!write_tiff_file(*image, path, TiffWriter::k_uncompressed, 0.0F, false)) {
            std::fprintf(stderr, "Replay Panel: could not write %s\n", path.c_str());
        }
    }
    // Let Stop Replay, the close box and deferred commands through. Once
    // quitting was asked for, nothing more is rendered.
    if (KRVApp_PBC* app = KRVApp_PBC::the_krv_app) {
        if (!app->pump_messages()) {
            stop_generating();
        }
    }
}

bool ReplayPanel::make_frame_folder(const KRVString& parent, KRVString& folder, KRVString& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H%M%S", &local);
    // mkdtemp gives a name no one else holds; the ".seq" folder beside it is
    // made with mkdir, which fails rather than reuse an existing one.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string pattern = parent.str() + "/replay-" + stamp + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            error = KRVString(std::string("Cannot make the replay folder in ") + parent.str() +
                              ": " + std::strerror(errno));
            return false;
        }
        const std::string seq = pattern + ".seq";
        const int made = mkdir(seq.c_str(), 0700);
        const int saved = errno;
        rmdir(pattern.c_str());
        if (made == 0) {
            folder = KRVString(seq);
            return true;
        }
        if (saved != EEXIST) {
            error = KRVString("Cannot make the replay folder " + seq + ": " + std::strerror(saved));
            return false;
        }
    }
    error = KRVString("Cannot make the replay folder in " + parent.str());
    return false;
}

std::vector<KRVString> ReplayPanel::replay_arguments(const KRVString& folder) {
    return {folder,
            KRVString("/r"),
            KRVString(std::to_string(whole_setting("AVIRate", 25))),
            KRVString("/q"),
            KRVString(std::to_string(whole_setting("AVICompression", 100))),
            KRVString("/c"),
            KRVDefaults::inq_default("AVICodec", "MSVC"),
            KRVString("/dtiff")};
}

KRVString ReplayPanel::replay_program() {
    const KRVString set = KRVDefaults::inq_default("ReplayProgram", "");
    if (!set.is_null() && !set.str().empty()) {
        return set;
    }
    return KRVString(inq_krv_program_directory().str() + "/rolvex");
}

bool ReplayPanel::player_missing() {
    const std::string program = replay_program().str();
    if (std::filesystem::path(program).filename() != "rolvex") {
        // Another player: what it needs is its own business.
        return false;
    }
    return QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty();
}

void ReplayPanel::generate() {
    if (player_missing()) {
        // rolvex would start, find no player and end with a line in its
        // log: the user would wait for the frames and then see nothing.
        ui_run_alert_panel(
            "The replay player mpv is not installed, so the replay cannot be played. "
            "Install it (on Debian: apt install mpv) and generate the replay again.",
            "Rolvex", "OK");
        return;
    }
    const KRVString scratch = inq_krv_scratch_directory();
    KRVString folder;
    KRVString error;
    if (!make_frame_folder(scratch, folder, error)) {
        // The last replay's frames stay: nothing replaces them.
        ui_run_alert_panel(error.c_str(), "Replay Panel", "OK");
        return;
    }
    discard_replay_frames();
    m_frame_folder = folder;
    m_folder_ok = true;
    ReplayPanel_PBC::generate();
    start_replay_program();
    if (ReplayPanelFormView* form = inq_form()) {
        form->set_progress(0);
        form->set_counter(KRVString("1"));
    }
}

void ReplayPanel::start_replay_program() {
    KRVApp_PBC* app = KRVApp_PBC::the_krv_app;
    const bool started =
        app != nullptr && app->start_process(replay_program(), replay_arguments(m_frame_folder));
    if (!started) {
        ui_run_alert_panel("External application can not be executed", "Rolvex", "OK");
    }
}
