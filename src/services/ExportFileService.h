#pragma once

#include "core/Clock.h"
#include "models/SyncDataExport.h"

#include <QString>

#include <functional>

namespace quillet {

// Writes a data export as a ZIP archive ("clips.json" first, then "images/<id>.png") into the
// Downloads folder, as quillet_export_<UTC yyyy-MM-dd_hh-mm-ss>.zip.
class ExportFileService final {
public:
    // `downloadsDir` is the platform's answer (empty when it knows none); `documentsDir` the last
    // resort; `environment` reads a variable (empty when unset).
    struct Paths {
        std::function<QString()> downloadsDir;
        std::function<QString()> documentsDir;
        std::function<QString(const char*)> environment;
        static Paths system();
    };

    ExportFileService(const Clock& clock, Paths paths = Paths::system());

    // Returns the full path of the written file. The file appears only once the whole archive
    // is encoded (written beside it, then renamed over any file of the same name).
    QString saveSyncExportZip(const SyncDataExport& data) const;

    // The archive bytes; exposed for tests.
    static QByteArray encodeArchive(const SyncDataExport& data);
    QString fileName() const;
    QString resolveDownloadsDirectory() const;

private:
    const Clock& m_clock;
    Paths m_paths;
};

} // namespace quillet
