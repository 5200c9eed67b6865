/*
 * Keeps the registered services of each kind in a fixed array filled from the front, and saves the
 * current choice by name, so it survives a change in registration order. Services must be added
 * before read_current runs, because the names in the file are looked up among those registered by
 * then. Nothing is ever removed, so an index stays valid for the table's lifetime. read_current
 * and write_current must agree on the order of the three strings.
 */
#include "scan/folvane/FVServiceTable.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationService.h"

namespace {

// Reading gives this word no special treatment: it is looked up like any name, and when no service
// bears it, read_current falls back to the first registered one.
const char* const k_null_name = "Null";
const char* const k_obsoleted = "Obsoleted";

// Reads one string object; empty when the stream has failed or holds
// something else.
KRVString read_string(KRVIStream& is) {
    KRVObject* object = is.read_object(KRVString::inq_class_descriptor_s());
    KRVString text;
    // The cast gives null both for a null object and for one of another class, so text then stays
    // empty.
    if (auto* s = dynamic_cast<KRVString*>(object)) {
        text = *s;
    }
    // The caller of read_object owns the result; text is already a copy, and deleting null does
    // nothing.
    delete object;
    return text;
}

}  // namespace

FVServiceTable::FVServiceTable() = default;

FVServiceTable::~FVServiceTable() {
    for (int i = 0; i < m_image_count; ++i) {
        delete m_images[i];
    }
    for (int i = 0; i < m_naming_count; ++i) {
        delete m_namings[i];
    }
}

int FVServiceTable::add_image_service(std::unique_ptr<ImageCreationService> service) {
    // The check comes before release(), so a refused service still belongs to the parameter and is
    // destroyed on return.
    if (!service || m_image_count >= k_max_services) {
        return -1;
    }
    m_images[m_image_count] = service.release();
    return m_image_count++;
}

int FVServiceTable::add_naming_service(std::unique_ptr<BrowserNamingService> service) {
    if (!service || m_naming_count >= k_max_services) {
        return -1;
    }
    m_namings[m_naming_count] = service.release();
    return m_naming_count++;
}

ImageCreationService* FVServiceTable::inq_image_service(int index) const {
    return index >= 0 && index < m_image_count ? m_images[index] : nullptr;
}

BrowserNamingService* FVServiceTable::inq_naming_service(int index) const {
    return index >= 0 && index < m_naming_count ? m_namings[index] : nullptr;
}

// Compares the exact text, case included; when two services share a name, the one registered first
// is found.
int FVServiceTable::find_image_service(const KRVString& name) const {
    for (int i = 0; i < m_image_count; ++i) {
        if (m_images[i]->inq_name().str() == name.str()) {
            return i;
        }
    }
    return -1;
}

int FVServiceTable::find_naming_service(const KRVString& name) const {
    for (int i = 0; i < m_naming_count; ++i) {
        if (m_namings[i]->inq_name().str() == name.str()) {
            return i;
        }
    }
    return -1;
}

void FVServiceTable::set_current_image(int index) {
    m_current_image = index >= 0 && index < m_image_count ? index : -1;
}

void FVServiceTable::set_current_naming(int index) {
    m_current_naming = index >= 0 && index < m_naming_count ? index : -1;
}

ImageCreationService* FVServiceTable::inq_current_image_service() const {
    // With none current the index is -1, which the range check in inq_image_service turns into
    // nullptr.
    return inq_image_service(m_current_image);
}

BrowserNamingService* FVServiceTable::inq_current_naming_service() const {
    return inq_naming_service(m_current_naming);
}

bool FVServiceTable::read_current(const KRVString& path) {
    bool ok = true;
    // A missing file is the first run: no message. A file that is there but
    // has no readable header is damaged and reported like any other damage.
    if (inq_file_exists(path)) {
        GeneralIStream is(path.c_str());
        const KRVString image = read_string(is);
        // The middle string is read only to move the stream on to the naming service's name.
        read_string(is);
        const KRVString naming = read_string(is);
        // One check after all three reads is enough, and a damaged file leaves both current
        // indices untouched.
        if (is.alert_user_if_error()) {
            ok = false;
        } else {
            set_current_image(find_image_service(image));
            set_current_naming(find_naming_service(naming));
        }
    }
    // Covers a missing or damaged file and a name no longer registered: the lookup gave -1, which
    // becomes 0. With no services at all it stays -1.
    if (m_current_image == -1 && m_image_count > 0) {
        m_current_image = 0;
    }
    if (m_current_naming == -1 && m_naming_count > 0) {
        m_current_naming = 0;
    }
    return ok;
}

bool FVServiceTable::write_current(const KRVString& path) const {
    KRVString image = inq_current_image_service() ? inq_current_image_service()->inq_name()
                                                  : KRVString(k_null_name);
    KRVString obsoleted(k_obsoleted);
    KRVString naming = inq_current_naming_service() ? inq_current_naming_service()->inq_name()
                                                    : KRVString(k_null_name);
    BinOStream os;
    os.insert_with_class_hdr(&image);
    os.insert_with_class_hdr(&obsoleted);
    os.insert_with_class_hdr(&naming);
    // Checked before the disk is touched, so a failed encoding cannot disturb the existing file.
    if (os.alert_user_if_error()) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = os.inq_bytes();
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path.str()).parent_path();
    // A bare file name has no parent path, and there is then no folder to make. The error code
    // keeps create_directories from throwing; a folder that could not be made shows up as a
    // failure of the write below.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    KRVString reason;
    if (!krv_write_file_atomically(path, std::string(bytes.begin(), bytes.end()), &reason)) {
        const KRVString message =
            KRVString("Could not save the chosen services to ") + path + ": " + reason;
        run_alert_panel(message.c_str(), "File Error");
        return false;
    }
    return true;
}
