#include "scan/folvane/FVApp_PBC.h"

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationService.h"

FVApp_PBC::FVApp_PBC() = default;

FVApp_PBC::~FVApp_PBC() = default;

long FVApp_PBC::set_curr_image_creation_service(const KRVString& name) {
    return m_services.find_image_service(name);
}

long FVApp_PBC::set_curr_name_creation_service(const KRVString& name) {
    return m_services.find_naming_service(name);
}

void FVApp_PBC::add_image_creation_service(std::unique_ptr<ImageCreationService> service) {
    if (!service || m_services.inq_image_count() >= FVServiceTable::k_max_services) {
        return;
    }
    const KRVString name = service->inq_name();
    register_image_creation(m_services.inq_image_count(), name);
    m_services.add_image_service(std::move(service));
}

void FVApp_PBC::add_name_creation_service(std::unique_ptr<BrowserNamingService> service) {
    if (!service || m_services.inq_naming_count() >= FVServiceTable::k_max_services) {
        return;
    }
    const KRVString name = service->inq_name();
    register_name_creation(m_services.inq_naming_count(), name);
    m_services.add_naming_service(std::move(service));
}

void FVApp_PBC::select_image_creation_service(int index) {
    m_services.set_current_image(index);
    if (ImageCreationService* service = m_services.inq_current_image_service()) {
        set_curr_image_creation_service(service->inq_name());
    }
}

void FVApp_PBC::select_name_creation_service(int index) {
    m_services.set_current_naming(index);
    if (BrowserNamingService* service = m_services.inq_current_naming_service()) {
        set_curr_name_creation_service(service->inq_name());
    }
}

ImageCreationService* FVApp_PBC::inq_current_image_creation_service() const {
    return m_services.inq_current_image_service();
}

BrowserNamingService* FVApp_PBC::inq_current_name_creation_service() const {
    return m_services.inq_current_naming_service();
}

KRVString FVApp_PBC::inq_current_services_path() {
    const KRVString app = KRVDefaults::inq_app_name();
    return get_user_krv_directory() + "/" + app + "/" + app + ".current.services";
}

void FVApp_PBC::read_current_services() {
    m_services.read_current(inq_current_services_path());
}

bool FVApp_PBC::write_current_services() const {
    return m_services.write_current(inq_current_services_path());
}

int FVApp_PBC::get_tag_for_command(unsigned int command_id) {
    const int id = static_cast<int>(command_id);
    if (id >= id_image_service_first && id < id_image_service_first + 16) {
        select_image_creation_service(id - id_image_service_first);
        return tag_run_image_service;
    }
    if (id >= id_naming_service_first && id < id_naming_service_first + 16) {
        select_name_creation_service(id - id_naming_service_first);
        return tag_run_naming_service;
    }
    if (id >= id_peg_first && id <= id_peg_last) {
        return id - id_peg_first + tag_peg_first;
    }
    return KRVApp::get_tag_for_command(command_id);
}

void FVApp_PBC::menu_command(int tag) {
    switch (tag) {
        case tag_run_image_service:
        case tag_run_naming_service:
            // The service is current now; running it needs an open level,
            // which the browser brings.
            return;
        default:
            break;
    }
    KRVApp::menu_command(tag);
}

void FVApp_PBC::terminated() {
    if (!m_services_written) {
        m_services_written = true;
        write_current_services();
    }
    KRVApp::terminated();
}
