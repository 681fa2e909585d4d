#pragma once

#include <QObject>

#include <map>
#include <memory>

struct wl_proxy;

namespace quillet {

class DataControlOffer;
struct DataControlProtocol;

// A seat's clipboard and primary selection as a clipboard manager sees them: tells every new
// selection and sets ours.
class DataControlDevice final : public QObject {
    Q_OBJECT
public:
    DataControlDevice(const DataControlProtocol& protocol, wl_proxy* device,
                      QObject* parent = nullptr);
    ~DataControlDevice() override;

    // The current selection; null when the clipboard is empty. Shared so that a read in progress
    // keeps its offer while a newer selection arrives.
    std::shared_ptr<DataControlOffer> selection() const { return m_selection; }
    void setSelection(wl_proxy* source);
    // The current primary selection (text last selected); null when there is none or the
    // compositor's protocol version does not report it.
    std::shared_ptr<DataControlOffer> primarySelection() const { return m_primary; }
    void setPrimarySelection(wl_proxy* source);
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void selectionChanged();
    void primarySelectionChanged();
    // The compositor withdrew the device (its seat went away).
    void finished();

private:
    static void onDataOffer(void* data, wl_proxy* device, wl_proxy* offer);
    static void onSelection(void* data, wl_proxy* device, wl_proxy* offer);
    static void onFinished(void* data, wl_proxy* device);
    static void onPrimarySelection(void* data, wl_proxy* device, wl_proxy* offer);
    std::shared_ptr<DataControlOffer> takeOffer(wl_proxy* offer);

    const DataControlProtocol& m_protocol;
    wl_proxy* m_device;
    // Offers introduced but not yet named as a selection.
    std::map<wl_proxy*, std::shared_ptr<DataControlOffer>> m_pending;
    std::shared_ptr<DataControlOffer> m_selection;
    std::shared_ptr<DataControlOffer> m_primary;
    bool m_finished = false;
};

} // namespace quillet
