#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>

struct wl_proxy;

namespace quillet {

struct DataControlProtocol;

// Our own selection: the data in each offered type, sent to every program that asks for it.
class DataControlSource final : public QObject {
    Q_OBJECT
public:
    // Offers every type of `data` on the new source (before it is set as the selection).
    DataControlSource(const DataControlProtocol& protocol, wl_proxy* source,
                      std::map<QString, QByteArray> data, QObject* parent = nullptr);
    ~DataControlSource() override;

    wl_proxy* proxy() const { return m_source; }

Q_SIGNALS:
    // Another selection replaced this one.
    void cancelled();

private:
    static void onSend(void* data, wl_proxy* source, const char* mimeType, int32_t fd);
    static void onCancelled(void* data, wl_proxy* source);

    const DataControlProtocol& m_protocol;
    wl_proxy* m_source;
    std::map<QString, QByteArray> m_data;
};

} // namespace quillet
