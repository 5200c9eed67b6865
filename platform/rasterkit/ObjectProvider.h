#pragma once
// ObjectProvider: the base of the process-wide stores that hand out shared
// objects by id (images in the bitmap providers, colour transforms in the
// colour manager).
//
// A caller registers what it wants and keeps the id; it locks the id to use
// the object and unlocks it in the same operation, and gives the id back
// with delete_object_id when it no longer needs it. An object is destroyed
// only when no id refers to it and nobody holds it locked, so an id given
// back while another thread holds a lock stays valid until that unlock.
// Providers are thread-safe.

#include <mutex>
#include <vector>

class ObjectProvider {
  public:
    ObjectProvider();
    ObjectProvider(const ObjectProvider&) = delete;
    ObjectProvider& operator=(const ObjectProvider&) = delete;
    virtual ~ObjectProvider();

    // Ends one lock of id. Unknown ids and ids not locked are ignored.
    virtual void unlock(int id) = 0;
    // Gives id back; unknown ids are ignored.
    virtual void delete_object_id(int id) = 0;
    // Drops what can be made again (image pixels, cached file contents) of
    // the objects nobody holds locked, so the next lock sees files as they
    // are now on disk.
    virtual void flush() = 0;

    // flush() on every provider of the process.
    static void flush_all();

  private:
    static std::mutex& registry_mutex();
    static std::vector<ObjectProvider*>& registry();
};
