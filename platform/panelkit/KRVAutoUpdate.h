#pragma once
// KRVAutoUpdate: the objects brought up to date on the application's idle
// passes. Each registered object's update() (the KRVObject slot) runs once
// per pass, while the application's automatic updates are on.
//
// Objects added with add_object_for_initial_update run first in every pass,
// in the order they were added, then those added with add_object_for_update,
// likewise: a selection controller that rebuilds the inspector's tabs thus
// runs before the windows it feeds. An object is registered once; adding it
// again changes nothing. Objects are not owned: an object removes itself
// before it is deleted. Removing or adding objects from inside an update is
// safe: a removed object is not updated again, an added one first runs in
// the next pass.
//
// User-interface thread only.

#include <cstddef>
#include <vector>

class KRVObject;

class KRVAutoUpdate {
  public:
    KRVAutoUpdate() = default;
    KRVAutoUpdate(const KRVAutoUpdate&) = delete;
    KRVAutoUpdate& operator=(const KRVAutoUpdate&) = delete;

    // The process-wide updater the application drives.
    static KRVAutoUpdate* inq_system_auto_update();

    void add_object_for_update(KRVObject* obj);
    void add_object_for_initial_update(KRVObject* obj);
    void remove_object_from_update(KRVObject* obj);
    bool inq_is_registered(const KRVObject* obj) const;
    std::size_t inq_count() const;

    // One pass: update() on every registered object. A pass started from
    // inside an update does nothing.
    void update_all();

  private:
    void compact();

    std::vector<KRVObject*> m_initial;
    std::vector<KRVObject*> m_regular;
    bool m_updating = false;
};
