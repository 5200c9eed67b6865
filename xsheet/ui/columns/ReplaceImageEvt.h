#pragma once
// ReplaceImageEvt: the file of an image key replaced by another ("Replace
// .." on the Key tab). Starts undone: the first toggle gives the key the new
// file; undo gives back the old one, or no file when it had none. The
// key's track is shown fully and refitted each way, and the Key tab of a
// selected key follows.

#include <memory>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVString.h"

class KeyCell;

class ReplaceImageEvt : public ChangeEvt {
  public:
    // old_file may be null (a key with no picture yet).
    ReplaceImageEvt(KeyCell* key, const KRVString* old_file, const KRVString& new_file);
    ReplaceImageEvt(const ReplaceImageEvt&) = delete;
    ReplaceImageEvt& operator=(const ReplaceImageEvt&) = delete;
    ~ReplaceImageEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void apply(const KRVString* file);

    KeyCell* m_key;
    std::unique_ptr<KRVString> m_old_file;
    KRVString m_new_file;
};
