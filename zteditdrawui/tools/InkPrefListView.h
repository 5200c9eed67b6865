#pragma once
// InkPrefListView: what the reg-layer display window edits: the list of
// layer preferences (owned), the layers' names and the current layer (the
// layer the painting tools work on). The on-screen window listens for
// changes through set_listener and rebuilds or re-checks its rows.

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/UIComponent.h"
#include "zteditdrawui/tools/InkPrefList.h"

class InkPrefListView : public UIComponent {
  public:
    // Takes the list (a null list is replaced by an empty one).
    explicit InkPrefListView(std::unique_ptr<InkPrefList> list);
    ~InkPrefListView() override;

    InkPrefList* inq_list() const { return m_list.get(); }
    int inq_current_layer() const { return m_current; }

    // Describes n layers (n below 0 counts as 0) with the given names (may
    // be null; else n of them are read). Layer 0, the line layer, is not
    // drawn in its override colour; the current layer becomes 0.
    virtual void set_layers(int n, const KRVString* names);
    // Makes layer n current. False, changing nothing, for a layer not in use.
    virtual bool set_current_layer(int n);

    // Name of layer i, empty for a layer not in use.
    KRVString inq_name(int i) const;
    void set_pref(int i, const InkPref& pref) { m_list->set_pref_at(i, pref); }

    // Called after set_layers (rows rebuilt) and after the current layer
    // changes; the int is the previous current layer, or -1 after set_layers.
    void set_listener(std::function<void(int)> listener) { m_listener = std::move(listener); }

  private:
    std::unique_ptr<InkPrefList> m_list;
    std::vector<KRVString> m_names;
    int m_current = 0;
    std::function<void(int)> m_listener;
};
