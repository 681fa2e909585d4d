#pragma once

#include <QObject>

namespace quillet {

// A boolean that tells its listeners, synchronously, whenever its value changes.
class ObservableFlag final : public QObject {
    Q_OBJECT
public:
    explicit ObservableFlag(bool initial = false, QObject* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);

Q_SIGNALS:
    void changed(bool value);

private:
    bool m_value;
};

} // namespace quillet
