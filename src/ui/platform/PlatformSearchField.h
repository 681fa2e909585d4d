#pragma once

#include <QLineEdit>

namespace quillet {

// The overlay's search input: 28 tall, "Search clips...", a magnifier before the text.
class PlatformSearchField final : public QLineEdit {
    Q_OBJECT
public:
    explicit PlatformSearchField(QWidget* parent = nullptr);
};

} // namespace quillet
