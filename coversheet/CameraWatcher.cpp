/*
 * Registers a watcher with its camera on construction and removes it on destruction, unless
 * camera_deleted has cleared the pointer, which keeps the destructor from calling a dead camera.
 */
#include "coversheet/CameraWatcher.h"

#include "coversheet/KRVCamera.h"

CameraWatcher::CameraWatcher(KRVCamera* camera) : m_camera(camera) {
    if (m_camera != nullptr) {
        m_camera->add_watcher(this);
    }
}

CameraWatcher::CameraWatcher(const CameraWatcher& other)
    : KRVObject(other), m_camera(other.m_camera) {}

CameraWatcher& CameraWatcher::operator=(const CameraWatcher& other) {
    m_camera = other.m_camera;
    return *this;
}

CameraWatcher::~CameraWatcher() {
    if (m_camera != nullptr) {
        m_camera->remove_watcher(this);
    }
}
