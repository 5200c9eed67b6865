#pragma once
// ReceiverColumnSubInspector: the "Node" tab of receive-node columns on
// screen: page 107, the list box 1001 in the group "Transmitter". Choosing
// a transmitter row feeds the selected receivers from it; "Multiple
// Selection" changes nothing and the row goes back to the present
// transmitter. One inspector serves the whole run.

#include <memory>

#include "xsheet/ui/columns/ReceiverColumnSubInspector_PBC.h"

class KRVForm;
class QListWidget;

class ReceiverColumnSubInspector : public ReceiverColumnSubInspector_PBC {
  public:
    static constexpr int page_id = 107;
    static constexpr int list_id = 1001;

    // The process's inspector, made on first use and never deleted.
    static ReceiverColumnSubInspector* inq_inspector();

    ReceiverColumnSubInspector();
    ~ReceiverColumnSubInspector() override;

    QWidget* inq_property_page() override;
    KRVForm* inq_form() const { return m_page.get(); }
    QListWidget* inq_list() const;
    // Lists the transmitters again and watches the inspected graph.
    void show_all() override;
    void update_when_selection_changed() override;
    // The list's row was chosen (the user's selection change).
    void row_chosen(int row);

  private:
    void refresh_list();

    std::unique_ptr<KRVForm> m_page;
    bool m_filling = false;
};
