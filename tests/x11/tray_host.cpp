// A stand-in for a desktop's system tray, over the session bus as trays of KDE Plasma, GNOME's
// AppIndicator extension and others work: it is the StatusNotifierWatcher that a program's tray
// icon registers with, and it reads the icon's tooltip and picture and clicks its menu entries
// through the item's com.canonical.dbusmenu interface, as a tray shows and clicks them.
//
//   tray_host watch                 be the watcher; prints "ready", then "item <name>" for each
//   tray_host tooltip               the first registered item's tooltip title
//   tray_host icon FILE             its largest icon picture, written as PNG
//   tray_host click LABEL...        click the menu entry reached through these labels (a label
//                                   ending in "*" matches any entry that begins with the rest)
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTextStream>

namespace {

// The watcher's well-known bus name, which watch mode claims and the other modes query; watch
// fails if a desktop tray or another watcher already owns it.
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Exported at kWatcherPath with all its slots, signals and properties, under the interface name in
// Q_CLASSINFO. Items are only ever appended, so another process's firstItem keeps seeing the
// earliest registration even after that program has gone.
class Watcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items() const { return m_items; }
    // Reports a host as present so that items treat the tray as showing them;
    // RegisterStatusNotifierHost stores nothing.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public Q_SLOTS:
    // QtDBus fills the trailing QDBusMessage with the incoming call; it is not part of the D-Bus
    // signature, and its service() is the caller's unique name.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // An item names its bus name, or only its object path (then the sender is the service).
        const QString item = service.startsWith(QLatin1Char('/'))
                                 ? message.service() + service
                                 : service + QStringLiteral("/StatusNotifierItem");
        // Repeats are not filtered: registering twice adds a second entry and prints a second
        // "item" line.
        m_items.append(item);
        // Qt::endl flushes, so a test reading stdout sees each line as soon as it happens.
        QTextStream(stdout) << "item " << item << Qt::endl;
        Q_EMIT StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    // Declared so the exported interface carries the protocol's signals; only
    // StatusNotifierItemRegistered is ever emitted.
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

// One dbusmenu layout entry, signature (ia{sv}av), where each child is a variant wrapping another
// such structure.
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

// Recurses through every child variant, so the whole subtree returned by GetLayout is read, with
// children in the menu's order.
void readNode(const QDBusArgument& argument, MenuNode& node) {
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        readNode(child.variant().value<QDBusArgument>(), childNode);
        node.children.append(childNode);
    }
    argument.endArray();
    argument.endStructure();
}

QString labelOf(const MenuNode& node) {
    // Underscores mark accelerator keys in dbusmenu labels, so "_Quit" compares as "Quit"; an
    // entry with no label gives an empty string.
    return node.properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('_'));
}

bool matches(const QString& label, const QString& wanted) {
    // Example: "Paste*" matches "Paste into the active window", and a lone "*" matches every
    // label, including an empty one.
    return wanted.endsWith(QLatin1Char('*')) ? label.startsWith(wanted.chopped(1))
                                             : label == wanted;
}

// The first registered item: its bus name and object path.
std::pair<QString, QString> firstItem(QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kProperties,
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher")
        << QStringLiteral("RegisteredStatusNotifierItems");
    // If no watcher answers, the reply carries no arguments, items comes out empty and the pair of
    // empty strings makes main report that no item is registered.
    const QDBusMessage reply = bus.call(get);
    const QStringList items =
        reply.arguments().value(0).value<QDBusVariant>().variant().toStringList();
    if (items.isEmpty())
        return {};
    const QString item = items.first();
    const qsizetype slash = item.indexOf(QLatin1Char('/'));
    // ":1.42/StatusNotifierItem" splits into ":1.42" and "/StatusNotifierItem"; the path keeps its
    // leading slash.
    return {item.left(slash), item.mid(slash)};
}

QVariant itemProperty(QDBusConnection& bus, const std::pair<QString, QString>& item,
                      const QString& name) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(item.first, item.second, kProperties, QStringLiteral("Get"));
    get << kItemInterface << name;
    const QDBusMessage reply = bus.call(get);
    // A failed call leaves no arguments, so the caller gets an invalid QVariant and converts it to
    // an empty or null value.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

int fail(const QString& message) {
    QTextStream(stderr) << "tray_host: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // arguments() without its first element, the program name, so the mode is args[0].
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus"));

    if (mode == QLatin1String("watch")) {
        Watcher watcher;
        // The object is registered before the name is taken, so it already answers when items see
        // the watcher appear.
        if (!bus.registerObject(kWatcherPath, &watcher,
                                QDBusConnection::ExportAllSlots |
                                    QDBusConnection::ExportAllSignals |
                                    QDBusConnection::ExportAllProperties) ||
            !bus.registerService(kWatcherService))
            return fail(QStringLiteral("the watcher's name is taken"));
        QTextStream(stdout) << "ready" << Qt::endl;
        // Runs until the process is killed; watcher stays alive on the stack for as long.
        return QCoreApplication::exec();
    }

    const auto item = firstItem(bus);
    if (item.first.isEmpty())
        return fail(QStringLiteral("no tray item is registered"));

    if (mode == QLatin1String("tooltip")) {
        // (icon name, icon pixmaps, title, text)
        const QDBusArgument tip =
            itemProperty(bus, item, QStringLiteral("ToolTip")).value<QDBusArgument>();
        QString iconName;
        QString title;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        // Pixmaps are read only to move the argument past them to the title; their data is dropped
        // and the trailing text is never read.
        while (!tip.atEnd()) {
            int w = 0;
            int h = 0;
            QByteArray bytes;
            tip.beginStructure();
            tip >> w >> h >> bytes;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title;
        tip.endStructure();
        QTextStream(stdout) << title << Qt::endl;
        return 0;
    }

    if (mode == QLatin1String("icon")) {
        const QDBusArgument pixmaps =
            itemProperty(bus, item, QStringLiteral("IconPixmap")).value<QDBusArgument>();
        QImage largest;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int w = 0;
            int h = 0;
            QByteArray bytes;
            pixmaps.beginStructure();
            pixmaps >> w >> h >> bytes;
            pixmaps.endStructure();
            // Keeps only pictures wider than the best so far (an empty QImage has width 0, so the
            // first valid one is taken) and skips any whose data is shorter than w*h*4 bytes; a
            // 22x22 picture needs 1936.
            if (w <= largest.width() || bytes.size() < qsizetype(w) * h * 4)
                continue;
            // ARGB32 in network byte order.
            QImage image(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) +
                                    (qsizetype(y) * w + x) * 4;
                    // Each pixel's bytes are A, R, G, B, while qRgba takes red, green, blue,
                    // alpha.
                    image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
                }
            }
            largest = image;
        }
        pixmaps.endArray();
        if (largest.isNull())
            return fail(QStringLiteral("the item shows no picture"));
        // QImage::save picks the format from FILE's suffix; with FILE missing the name is empty
        // and saving fails.
        return largest.save(args.value(1)) ? 0 : fail(QStringLiteral("cannot write the picture"));
    }

    // With no labels, click falls through to the usage message.
    if (mode == QLatin1String("click") && args.size() > 1) {
        const QString menuPath =
            itemProperty(bus, item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        if (menuPath.isEmpty())
            return fail(QStringLiteral("the item has no menu"));
        QDBusMessage layout = QDBusMessage::createMethodCall(item.first, menuPath, kMenuInterface,
                                                             QStringLiteral("GetLayout"));
        // Parent id 0 is the root, -1 asks for every depth and the empty list asks for all
        // properties; the reply is (revision, layout), hence argument 1.
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = bus.call(layout);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return fail(QStringLiteral("the menu could not be read: ") + reply.errorMessage());
        MenuNode root;
        readNode(reply.arguments().at(1).value<QDBusArgument>(), root);
        const MenuNode* node = &root;
        // Each label descends one level: the first visible child that matches wins, a missing
        // "visible" counts as visible, and hidden entries are still listed in the error message.
        for (const QString& wanted : args.mid(1)) {
            const MenuNode* next = nullptr;
            QStringList seen;
            for (const MenuNode& child : node->children) {
                seen << labelOf(child);
                if (!next && matches(labelOf(child), wanted) &&
                    child.properties.value(QStringLiteral("visible"), true).toBool())
                    next = &child;
            }
            if (!next)
                return fail(QStringLiteral("no entry \"%1\" among: %2")
                                .arg(wanted, seen.join(QStringLiteral(", "))));
            node = next;
        }
        QDBusMessage click = QDBusMessage::createMethodCall(item.first, menuPath, kMenuInterface,
                                                            QStringLiteral("Event"));
        // Event takes (id, event type, variant data, timestamp); the data is an int 0 and the
        // timestamp whole seconds.
        click << node->id << QStringLiteral("clicked")
              << QVariant::fromValue(QDBusVariant(QVariant(0)))
              << uint(QDateTime::currentSecsSinceEpoch());
        const QDBusMessage clicked = bus.call(click);
        // Only an error reply counts as failure; a call that times out also arrives as an
        // ErrorMessage.
        if (clicked.type() == QDBusMessage::ErrorMessage)
            return fail(QStringLiteral("the click was refused: ") + clicked.errorMessage());
        return 0;
    }
    return fail(QStringLiteral("usage: tray_host watch | tooltip | icon FILE | click LABEL..."));
}

#include "tray_host.moc"
