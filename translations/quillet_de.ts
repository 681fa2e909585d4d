<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>quillet::ActiveWindowPasteService</name>
    <message>
        <source>No other window was active when the strip opened, so the entry was only put on the clipboard.</source>
        <translation>Beim Öffnen der Leiste war kein anderes Fenster aktiv, daher wurde der Eintrag nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>The window you were typing in closed, so the entry was only put on the clipboard.</source>
        <translation>Das Fenster, in dem Sie geschrieben haben, wurde geschlossen, daher wurde der Eintrag nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>The window you were typing in did not take the keyboard back, so the entry was only put on the clipboard.</source>
        <translation>Das Fenster, in dem Sie geschrieben haben, hat die Tastatur nicht zurückgenommen, daher wurde der Eintrag nur in die Zwischenablage gelegt.</translation>
    </message>
</context>
<context>
    <name>quillet::AppShell</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Einstellungen schließen</translation>
    </message>
</context>
<context>
    <name>quillet::BoardDialogs</name>
    <message>
        <source>New Board</source>
        <translation>Neue Pinnwand</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Board name</source>
        <translation>Name der Pinnwand</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Pin to board</source>
        <translation>An Pinnwand heften</translation>
    </message>
    <message>
        <source>Delete board?</source>
        <translation>Pinnwand löschen?</translation>
    </message>
    <message>
        <source>Delete “%1” and move its clips back to history?</source>
        <translation>„%1“ löschen und die Einträge zurück in den Verlauf legen?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>quillet::CaptureControl</name>
    <message>
        <source>until you resume</source>
        <translation>bis Sie fortsetzen</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>bis %1</translation>
    </message>
    <message>
        <source>until tomorrow</source>
        <translation>bis morgen</translation>
    </message>
    <message>
        <source>until tomorrow %1</source>
        <translation>bis morgen %1</translation>
    </message>
    <message>
        <source>until %1 %2</source>
        <translation>bis %1 %2</translation>
    </message>
    <message>
        <source>For 15 minutes</source>
        <translation>15 Minuten</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>Until tomorrow</source>
        <translation>Bis morgen</translation>
    </message>
    <message>
        <source>Until I resume</source>
        <translation>Bis ich fortsetze</translation>
    </message>
    <message>
        <source>Pause for 15 minutes</source>
        <translation>15 Minuten pausieren</translation>
    </message>
    <message>
        <source>Pause for 1 hour</source>
        <translation>1 Stunde pausieren</translation>
    </message>
    <message>
        <source>Pause until tomorrow</source>
        <translation>Bis morgen pausieren</translation>
    </message>
    <message>
        <source>Pause until I resume</source>
        <translation>Pausieren, bis ich fortsetze</translation>
    </message>
</context>
<context>
    <name>quillet::CaptureSettingsGroup</name>
    <message>
        <source>Pause…</source>
        <translation>Pausieren…</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Aufzeichnung pausieren</translation>
    </message>
    <message>
        <source>Ignore the next copy</source>
        <translation>Nächste Kopie ignorieren</translation>
    </message>
    <message>
        <source>Delete the entries that are not pinned, or everything with the pins and boards. Their pictures are deleted too.</source>
        <translation>Löscht die nicht angehefteten Einträge oder alles samt angehefteten Einträgen und Pinnwänden. Ihre Bilder werden ebenfalls gelöscht.</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Verlauf löschen…</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>What Quillet keeps</source>
        <translation>Was Quillet behält</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
    <message>
        <source>Application to add</source>
        <translation>Hinzuzufügende Anwendung</translation>
    </message>
    <message>
        <source>Window class or app id, or pick one you copied from</source>
        <translation>Fensterklasse oder App-ID, oder eine wählen, aus der Sie kopiert haben</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add application</source>
        <translation>Anwendung hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove application</source>
        <translation>Anwendung entfernen</translation>
    </message>
    <message>
        <source>Keep copies only from the listed applications</source>
        <translation>Nur Kopien aus den aufgeführten Anwendungen behalten</translation>
    </message>
    <message>
        <source>Could not change which applications are listened to: </source>
        <translation>Die überwachten Anwendungen konnten nicht geändert werden: </translation>
    </message>
    <message>
        <source>Ignored applications</source>
        <translation>Ignorierte Anwendungen</translation>
    </message>
    <message>
        <source>Capture is paused %1.</source>
        <translation>Die Aufzeichnung ist pausiert %1.</translation>
    </message>
    <message>
        <source>Quillet keeps what you copy.</source>
        <translation>Quillet behält, was Sie kopieren.</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Aufzeichnung fortsetzen</translation>
    </message>
    <message>
        <source>Only copies made in these applications are kept. Each is named by its window class (X11) or app id (Wayland); case does not matter.</source>
        <translation>Nur Kopien aus diesen Anwendungen werden behalten. Jede wird mit ihrer Fensterklasse (X11) oder App-ID (Wayland) benannt; Groß- und Kleinschreibung spielt keine Rolle.</translation>
    </message>
    <message>
        <source>Copies made in these applications are never kept or synced: nothing of them is written. Each is named by its window class (X11) or app id (Wayland); case does not matter.</source>
        <translation>Kopien aus diesen Anwendungen werden nie behalten oder synchronisiert: Nichts davon wird gespeichert. Jede wird mit ihrer Fensterklasse (X11) oder App-ID (Wayland) benannt; Groß- und Kleinschreibung spielt keine Rolle.</translation>
    </message>
    <message>
        <source>Could not add the application: </source>
        <translation>Die Anwendung konnte nicht hinzugefügt werden: </translation>
    </message>
    <message>
        <source>Could not remove the application: </source>
        <translation>Die Anwendung konnte nicht entfernt werden: </translation>
    </message>
    <message>
        <source>Could not clear the history: </source>
        <translation>Der Verlauf konnte nicht gelöscht werden: </translation>
    </message>
    <message>
        <source>Could not resume the capture: </source>
        <translation>Die Aufzeichnung konnte nicht fortgesetzt werden: </translation>
    </message>
    <message>
        <source>Could not pause the capture: </source>
        <translation>Die Aufzeichnung konnte nicht pausiert werden: </translation>
    </message>
</context>
<context>
    <name>quillet::CategoryBar</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>Add board</source>
        <translation>Pinnwand hinzufügen</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Suche schließen</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Aufzeichnung pausieren</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>Pausiert %1</translation>
    </message>
    <message>
        <source>Capture is paused %1: click to resume (Ctrl+P)</source>
        <translation>Die Aufzeichnung ist pausiert %1: zum Fortsetzen klicken (Strg+P)</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Aufzeichnung fortsetzen</translation>
    </message>
    <message>
        <source>Pause capture (Ctrl+P)</source>
        <translation>Aufzeichnung pausieren (Strg+P)</translation>
    </message>
    <message>
        <source>Edit board</source>
        <translation>Pinnwand bearbeiten</translation>
    </message>
    <message>
        <source>Delete board</source>
        <translation>Pinnwand löschen</translation>
    </message>
</context>
<context>
    <name>quillet::CategoryChip</name>
    <message>
        <source>%1, selected</source>
        <translation>%1, ausgewählt</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Pinnwand</translation>
    </message>
</context>
<context>
    <name>quillet::ClearHistoryDialog</name>
    <message>
        <source>Clear clipboard history?</source>
        <translation>Zwischenablage-Verlauf löschen?</translation>
    </message>
    <message>
        <source>Clear history deletes every entry that is not pinned to a board. Clear everything also deletes the pinned entries and the boards. Their pictures go too. This cannot be undone.</source>
        <translation>„Verlauf löschen“ löscht jeden Eintrag, der nicht an eine Pinnwand geheftet ist. „Alles löschen“ löscht auch die angehefteten Einträge und die Pinnwände. Ihre Bilder werden ebenfalls gelöscht. Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Clear everything</source>
        <translation>Alles löschen</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Verlauf löschen</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardCardDelegate</name>
    <message>
        <source>Formatted</source>
        <translation>Formatiert</translation>
    </message>
    <message>
        <source>Other device</source>
        <translation>Anderes Gerät</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausgeschnitten</translation>
    </message>
    <message numerus="yes">
        <source>+%n more</source>
        <translation>
            <numerusform>+%n weitere</numerusform>
            <numerusform>+%n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>nicht mehr vorhanden</translation>
    </message>
    <message numerus="yes">
        <source>%n no longer there</source>
        <translation>
            <numerusform>%n nicht mehr vorhanden</numerusform>
            <numerusform>%n nicht mehr vorhanden</numerusform>
        </translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardCategory</name>
    <message>
        <source>Clipboard History</source>
        <translation>Zwischenablage-Verlauf</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardChannelChoice</name>
    <message>
        <source>This Wayland desktop does not let clipboard managers follow the clipboard, so copies made in Wayland programs may be missed. Copies made in X11 programs are kept.</source>
        <translation>Diese Wayland-Arbeitsumgebung erlaubt Zwischenablage-Verwaltungen nicht, der Zwischenablage zu folgen; Kopien aus Wayland-Programmen können daher fehlen. Kopien aus X11-Programmen werden behalten.</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItem</name>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>vor %n Minute</numerusform>
            <numerusform>vor %n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>vor %n Stunde</numerusform>
            <numerusform>vor %n Stunden</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>vor %n Tag</numerusform>
            <numerusform>vor %n Tagen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemModel</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message numerus="yes">
        <source>%Ln characters</source>
        <translation>
            <numerusform>%Ln Zeichen</numerusform>
            <numerusform>%Ln Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1, %2, pinned</source>
        <translation>Aus %1, %2, angeheftet</translation>
    </message>
    <message>
        <source>From %1, %2</source>
        <translation>Aus %1, %2</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>From the selection</source>
        <translation>Aus der Auswahl</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemStrip</name>
    <message>
        <source>Clipboard entries</source>
        <translation>Einträge der Zwischenablage</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Als reinen Text einfügen</translation>
    </message>
    <message>
        <source>Pin to board</source>
        <translation>An Pinnwand heften</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Lösen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Put back</source>
        <translation>Zurücklegen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardOverlay</name>
    <message>
        <source>Clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>Edit Board</source>
        <translation>Pinnwand bearbeiten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardPreview</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>formatted, shown as plain text</source>
        <translation>formatiert, als reiner Text gezeigt</translation>
    </message>
    <message>
        <source>Previewed text</source>
        <translation>Text in der Vorschau</translation>
    </message>
    <message>
        <source>Previewed address</source>
        <translation>Adresse in der Vorschau</translation>
    </message>
    <message>
        <source>Copied %1 (%2) from %3</source>
        <translation>Kopiert %1 (%2) aus %3</translation>
    </message>
    <message>
        <source>changed %1</source>
        <translation>geändert %1</translation>
    </message>
    <message>
        <source>The picture is not on this device.</source>
        <translation>Das Bild ist nicht auf diesem Gerät.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 Pixel</translation>
    </message>
    <message>
        <source>shown at %1%</source>
        <translation>in %1 % Größe</translation>
    </message>
    <message>
        <source>from another device, names only</source>
        <translation>von einem anderen Gerät, nur die Namen</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>ausgeschnitten</translation>
    </message>
    <message>
        <source>Previewed files</source>
        <translation>Dateien in der Vorschau</translation>
    </message>
</context>
<context>
    <name>quillet::ColorPicker</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
</context>
<context>
    <name>quillet::CryptoService</name>
    <message>
        <source>Could not decrypt (wrong passphrase or damaged data)</source>
        <translation>Entschlüsselung fehlgeschlagen (falsche Passphrase oder beschädigte Daten)</translation>
    </message>
</context>
<context>
    <name>quillet::DesktopApp</name>
    <message>
        <source>Quillet history</source>
        <translation>Quillet-Verlauf</translation>
    </message>
    <message>
        <source>Quillet clipboard</source>
        <translation>Quillet-Zwischenablage</translation>
    </message>
    <message>
        <source>Your clipboard history cannot be saved (%1). Quillet keeps this session&apos;s copies and saves them as soon as it can.</source>
        <translation>Ihr Zwischenablage-Verlauf kann nicht gespeichert werden (%1). Quillet behält die Kopien dieser Sitzung und speichert sie, sobald es geht.</translation>
    </message>
</context>
<context>
    <name>quillet::GeneralSettingsView</name>
    <message>
        <source>Start at login</source>
        <translation>Mit der Desktop-Sitzung starten</translation>
    </message>
    <message>
        <source>Could not turn on start at login: </source>
        <translation>Der Start mit der Desktop-Sitzung konnte nicht eingeschaltet werden: </translation>
    </message>
    <message>
        <source>Could not turn off start at login: </source>
        <translation>Der Start mit der Desktop-Sitzung konnte nicht ausgeschaltet werden: </translation>
    </message>
    <message>
        <source>Multi-device sync</source>
        <translation>Geräteübergreifende Synchronisierung</translation>
    </message>
    <message>
        <source>Could not save the sync setting: </source>
        <translation>Die Synchronisierungseinstellung konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Backend</source>
        <translation>Backend</translation>
    </message>
    <message>
        <source>Self-hosted (coming soon)</source>
        <translation>Selbst gehostet (bald verfügbar)</translation>
    </message>
    <message>
        <source>Could not save the backend: </source>
        <translation>Das Backend konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Project URL</source>
        <translation>Projekt-URL</translation>
    </message>
    <message>
        <source>Publishable key</source>
        <translation>Öffentlicher Schlüssel</translation>
    </message>
    <message>
        <source>sb_publishable_… (or the legacy anon key)</source>
        <translation>sb_publishable_… (oder der alte anon-Schlüssel)</translation>
    </message>
    <message>
        <source>Supabase Project</source>
        <translation>Supabase-Projekt</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>Pairing text from another device</source>
        <translation>Kopplungstext von einem anderen Gerät</translation>
    </message>
    <message>
        <source>Use pairing text</source>
        <translation>Kopplungstext verwenden</translation>
    </message>
    <message>
        <source>Show pairing QR code</source>
        <translation>Kopplungs-QR-Code anzeigen</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Keep history</source>
        <translation>Verlauf aufbewahren</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>Woche</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Immer</translation>
    </message>
    <message>
        <source>Keep History</source>
        <translation>Verlauf aufbewahren</translation>
    </message>
    <message numerus="yes">
        <source>%n copies waiting to sync</source>
        <translation>
            <numerusform>%n Kopie wartet auf die Synchronisierung</numerusform>
            <numerusform>%n Kopien warten auf die Synchronisierung</numerusform>
        </translation>
    </message>
    <message>
        <source>Signed in</source>
        <translation>Angemeldet</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Anmeldung läuft…</translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation>Angemeldet als %1</translation>
    </message>
    <message numerus="yes">
        <source>%n connected devices</source>
        <translation>
            <numerusform>%n verbundenes Gerät</numerusform>
            <numerusform>%n verbundene Geräte</numerusform>
        </translation>
    </message>
    <message>
        <source>No other devices registered yet.</source>
        <translation>Noch keine anderen Geräte registriert.</translation>
    </message>
    <message>
        <source>Device list appears after sync connects.</source>
        <translation>Die Geräteliste erscheint, sobald die Synchronisierung verbunden ist.</translation>
    </message>
    <message>
        <source>%1 · This device</source>
        <translation>%1 · Dieses Gerät</translation>
    </message>
    <message>
        <source>Supabase URL and publishable key are required.</source>
        <translation>Supabase-URL und öffentlicher Schlüssel sind erforderlich.</translation>
    </message>
    <message>
        <source>Enter a valid Supabase project URL.</source>
        <translation>Geben Sie eine gültige Supabase-Projekt-URL ein.</translation>
    </message>
    <message>
        <source>Sign in failed: %1</source>
        <translation>Anmeldung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>That is not a pairing text. Copy it from &quot;Show pairing QR code&quot; on the other device.</source>
        <translation>Das ist kein Kopplungstext. Kopieren Sie ihn auf dem anderen Gerät über „Kopplungs-QR-Code anzeigen“.</translation>
    </message>
    <message numerus="yes">
        <source>%n clips</source>
        <translation>
            <numerusform>%n Eintrag</numerusform>
            <numerusform>%n Einträge</numerusform>
        </translation>
    </message>
    <message>
        <source>this device and your other synced devices</source>
        <translation>diesem Gerät und Ihren anderen synchronisierten Geräten</translation>
    </message>
    <message>
        <source>this device</source>
        <translation>diesem Gerät</translation>
    </message>
    <message>
        <source>a day</source>
        <translation>einen Tag</translation>
    </message>
    <message>
        <source>a week</source>
        <translation>eine Woche</translation>
    </message>
    <message>
        <source>a month</source>
        <translation>einen Monat</translation>
    </message>
    <message>
        <source>a year</source>
        <translation>ein Jahr</translation>
    </message>
    <message>
        <source>Delete older clips?</source>
        <translation>Ältere Einträge löschen?</translation>
    </message>
    <message>
        <source>Keeping history for %1 deletes %2 older than that from %3. Pinned clips are kept. This cannot be undone.</source>
        <translation>Wird der Verlauf nur %1 lang aufbewahrt, werden %2 älteren Datums von %3 gelöscht. Angeheftete Einträge bleiben erhalten. Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n clips</source>
        <translation>
            <numerusform>%n Eintrag löschen</numerusform>
            <numerusform>%n Einträge löschen</numerusform>
        </translation>
    </message>
    <message>
        <source>Could not save how long history is kept: </source>
        <translation>Die Aufbewahrungsdauer des Verlaufs konnte nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Quillet shows its texts in the language of your desktop session, here %1. It has English, German, French and Spanish; for another language it shows English. To choose one for Quillet alone, start it with LANGUAGE set, for example LANGUAGE=fr.</source>
        <translation>Quillet zeigt seine Texte in der Sprache Ihrer Desktop-Sitzung, hier %1. Es gibt sie auf Englisch, Deutsch, Französisch und Spanisch; für eine andere Sprache erscheint Englisch. Um nur für Quillet eine davon zu wählen, starten Sie es mit gesetztem LANGUAGE, zum Beispiel LANGUAGE=fr.</translation>
    </message>
</context>
<context>
    <name>quillet::GuidesSettingsView</name>
    <message>
        <source>Create a Supabase project</source>
        <translation>Supabase-Projekt erstellen</translation>
    </message>
    <message>
        <source>Configure this app</source>
        <translation>Diese App einrichten</translation>
    </message>
    <message>
        <source>Database schema</source>
        <translation>Datenbankschema</translation>
    </message>
    <message>
        <source>Storage bucket</source>
        <translation>Speicher-Bucket</translation>
    </message>
    <message>
        <source>Create a user &amp; sign in</source>
        <translation>Benutzer anlegen &amp; anmelden</translation>
    </message>
    <message>
        <source>Set encryption passphrase</source>
        <translation>Verschlüsselungs-Passphrase festlegen</translation>
    </message>
    <message>
        <source>Configuration saved.</source>
        <translation>Konfiguration gespeichert.</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Angemeldet.</translation>
    </message>
    <message>
        <source>Passphrase configured on this device.</source>
        <translation>Passphrase auf diesem Gerät eingerichtet.</translation>
    </message>
    <message>
        <source>Sync status shows &quot;JWT expired&quot; or session expired</source>
        <translation>Der Synchronisierungsstatus zeigt „JWT expired“ oder eine abgelaufene Sitzung</translation>
    </message>
    <message>
        <source>Your sign-in session timed out. Sign out under Account, then sign in again.</source>
        <translation>Ihre Anmeldesitzung ist abgelaufen. Melden Sie sich unter „Konto“ ab und dann wieder an.</translation>
    </message>
    <message>
        <source>Sync status shows an auth error</source>
        <translation>Der Synchronisierungsstatus zeigt einen Anmeldefehler</translation>
    </message>
    <message>
        <source>Wrong email/password, or Project URL and publishable key do not match your Supabase project.</source>
        <translation>Falsche E-Mail-Adresse oder falsches Passwort, oder Projekt-URL und öffentlicher Schlüssel passen nicht zu Ihrem Supabase-Projekt.</translation>
    </message>
    <message>
        <source>Clips do not appear on other devices</source>
        <translation>Einträge erscheinen nicht auf anderen Geräten</translation>
    </message>
    <message>
        <source>Realtime is not enabled on clips, or devices use different encryption passphrases.</source>
        <translation>Realtime ist für clips nicht aktiviert, oder die Geräte verwenden unterschiedliche Verschlüsselungs-Passphrasen.</translation>
    </message>
    <message>
        <source>Image sync fails with a row-level security error</source>
        <translation>Die Bildsynchronisierung scheitert mit einem Fehler der Zeilensicherheit (RLS)</translation>
    </message>
    <message>
        <source>Run Step 4: create the clipboard-blobs bucket and all four storage policies.</source>
        <translation>Führen Sie Schritt 4 aus: Legen Sie den Bucket clipboard-blobs und alle vier Speicherrichtlinien an.</translation>
    </message>
    <message>
        <source>Permission denied when inserting clips</source>
        <translation>„Permission denied“ beim Einfügen von Einträgen</translation>
    </message>
    <message>
        <source>Database RLS policies were not applied, or you are not signed in.</source>
        <translation>Die RLS-Richtlinien der Datenbank wurden nicht angewendet, oder Sie sind nicht angemeldet.</translation>
    </message>
    <message>
        <source>Storage 403 on image overwrite</source>
        <translation>Speicherfehler 403 beim Überschreiben eines Bildes</translation>
    </message>
    <message>
        <source>Storage needs select and update policies, not just insert (required for upsert).</source>
        <translation>Der Speicher braucht Richtlinien für select und update, nicht nur für insert (für upsert erforderlich).</translation>
    </message>
    <message>
        <source>Sync status shows &quot;permission denied for table clips&quot;</source>
        <translation>Der Synchronisierungsstatus zeigt „permission denied for table clips“</translation>
    </message>
    <message>
        <source>The project does not expose new tables to the API by itself. Run the grant line of Step 3 (or the whole schema SQL again): grant select, insert, update, delete on table public.clips, public.devices to authenticated;</source>
        <translation>Das Projekt gibt neue Tabellen nicht von selbst für die API frei. Führen Sie die grant-Zeile aus Schritt 3 aus (oder noch einmal das ganze Schema-SQL): grant select, insert, update, delete on table public.clips, public.devices to authenticated;</translation>
    </message>
    <message>
        <source>Deletions or pins don&apos;t sync, or sync says &quot;the project was set up for an earlier version&quot;</source>
        <translation>Löschungen oder Pinnwände werden nicht synchronisiert, oder die Synchronisierung meldet „the project was set up for an earlier version“</translation>
    </message>
    <message>
        <source>Run the setup SQL again (Copy all setup SQL, then run it in the SQL editor). It adds the erased_at column, the clip_horizons, boards and workspaces tables and the triggers that keep deletions and the newer change, and leaves your data as it is.</source>
        <translation>Führen Sie das Einrichtungs-SQL erneut aus („Gesamtes Einrichtungs-SQL kopieren“, dann im SQL-Editor ausführen). Es fügt die Spalte erased_at, die Tabellen clip_horizons, boards und workspaces sowie die Trigger hinzu, die Löschungen und die neuere Änderung bewahren, und lässt Ihre Daten unverändert.</translation>
    </message>
    <message>
        <source>Image sync says an image is larger than the project&apos;s upload limit</source>
        <translation>Die Bildsynchronisierung meldet, ein Bild sei größer als die Upload-Grenze des Projekts</translation>
    </message>
    <message>
        <source>The entry syncs without its image. Raise the upload size limit under Storage → Settings (50 MB on the free plan) to sync such images.</source>
        <translation>Der Eintrag wird ohne sein Bild synchronisiert. Erhöhen Sie die Upload-Grenze unter Storage → Settings (50 MB im kostenlosen Tarif), um solche Bilder zu synchronisieren.</translation>
    </message>
    <message>
        <source>Enable multi-device sync with the Supabase backend under General settings to see setup guides.</source>
        <translation>Aktivieren Sie unter „Allgemein“ die geräteübergreifende Synchronisierung mit dem Supabase-Backend, um die Einrichtungsanleitungen zu sehen.</translation>
    </message>
    <message>
        <source>Sign in at %1 and create a project. Then copy your Project URL (Project Settings → Data API) and the publishable key (Project Settings → API Keys → &quot;Publishable key&quot;; the legacy anon key also works).</source>
        <translation>Melden Sie sich bei %1 an und erstellen Sie ein Projekt. Kopieren Sie dann Ihre Projekt-URL (Project Settings → Data API) und den öffentlichen Schlüssel (Project Settings → API Keys → „Publishable key“; der alte anon-Schlüssel funktioniert auch).</translation>
    </message>
    <message>
        <source>Open Supabase</source>
        <translation>Supabase öffnen</translation>
    </message>
    <message>
        <source>API settings</source>
        <translation>API-Einstellungen</translation>
    </message>
    <message>
        <source>Paste your Project URL and publishable key in General settings, then click Save configuration. Never use a secret key: Quillet refuses it.</source>
        <translation>Fügen Sie Ihre Projekt-URL und den öffentlichen Schlüssel unter „Allgemein“ ein und klicken Sie auf „Konfiguration speichern“. Verwenden Sie nie einen geheimen Schlüssel: Quillet lehnt ihn ab.</translation>
    </message>
    <message>
        <source>Go to General settings</source>
        <translation>Zu „Allgemein“</translation>
    </message>
    <message>
        <source>In Supabase, open SQL → New query, paste the SQL below, and run it. This creates the clips, devices and boards tables with row-level security and grants them to signed-in users, the erased_at column, the clip_horizons table and the triggers that keep deleted entries and boards deleted and the newer change of each, and adds boards to realtime; running it again is safe and leaves your data as it is.</source>
        <translation>Öffnen Sie in Supabase SQL → New query, fügen Sie das SQL unten ein und führen Sie es aus. Es legt die Tabellen clips, devices und boards mit Zeilensicherheit an und gibt sie angemeldeten Benutzern frei, dazu die Spalte erased_at, die Tabelle clip_horizons und die Trigger, die gelöschte Einträge und Pinnwände gelöscht halten und jeweils die neuere Änderung behalten, und nimmt boards in Realtime auf; erneutes Ausführen ist sicher und lässt Ihre Daten unverändert.</translation>
    </message>
    <message>
        <source>Open SQL editor</source>
        <translation>SQL-Editor öffnen</translation>
    </message>
    <message>
        <source>Copy schema SQL</source>
        <translation>Schema-SQL kopieren</translation>
    </message>
    <message>
        <source>Enable realtime on the clips table so devices receive live updates. Either open Database → Replication and enable clips under supabase_realtime, or run:</source>
        <translation>Aktivieren Sie Realtime für die Tabelle clips, damit Geräte Änderungen sofort erhalten. Öffnen Sie dazu Database → Replication und aktivieren Sie clips unter supabase_realtime, oder führen Sie aus:</translation>
    </message>
    <message>
        <source>Open Replication</source>
        <translation>Replication öffnen</translation>
    </message>
    <message>
        <source>Copy realtime SQL</source>
        <translation>Realtime-SQL kopieren</translation>
    </message>
    <message>
        <source>Then run the workspace SQL: its workspaces table keeps how every device derives the encryption key from your passphrase (Argon2id under a random salt). Without it the key stays passphrase-only.</source>
        <translation>Führen Sie dann das Workspace-SQL aus: Seine Tabelle workspaces hält fest, wie jedes Gerät den Verschlüsselungsschlüssel aus Ihrer Passphrase ableitet (Argon2id mit einem zufälligen Salt). Ohne sie bleibt der Schlüssel allein aus der Passphrase abgeleitet.</translation>
    </message>
    <message>
        <source>Copy workspace SQL</source>
        <translation>Workspace-SQL kopieren</translation>
    </message>
    <message>
        <source>Create a private clipboard-blobs bucket and storage policies so encrypted image blobs sync. Text-only sync works without this step.</source>
        <translation>Legen Sie einen privaten Bucket clipboard-blobs und Speicherrichtlinien an, damit verschlüsselte Bilder synchronisiert werden. Reine Textsynchronisierung funktioniert auch ohne diesen Schritt.</translation>
    </message>
    <message>
        <source>Copy bucket SQL</source>
        <translation>Bucket-SQL kopieren</translation>
    </message>
    <message>
        <source>Copy storage policies</source>
        <translation>Speicherrichtlinien kopieren</translation>
    </message>
    <message>
        <source>In Supabase, open Authentication → Users, add a user with email and password, then sign in under General settings with those credentials.</source>
        <translation>Öffnen Sie in Supabase Authentication → Users, legen Sie einen Benutzer mit E-Mail-Adresse und Passwort an und melden Sie sich dann unter „Allgemein“ mit diesen Zugangsdaten an.</translation>
    </message>
    <message>
        <source>Open Authentication</source>
        <translation>Authentication öffnen</translation>
    </message>
    <message>
        <source>Use the same encryption passphrase on every synced device under Settings → Privacy. Without it, other devices cannot decrypt your clips.</source>
        <translation>Verwenden Sie auf jedem synchronisierten Gerät unter Einstellungen → Datenschutz dieselbe Verschlüsselungs-Passphrase. Ohne sie können andere Geräte Ihre Einträge nicht entschlüsseln.</translation>
    </message>
    <message>
        <source>Go to Privacy settings</source>
        <translation>Zu „Datenschutz“</translation>
    </message>
    <message>
        <source>Step %1: %2</source>
        <translation>Schritt %1: %2</translation>
    </message>
    <message>
        <source>Supabase setup guide</source>
        <translation>Supabase-Einrichtungsanleitung</translation>
    </message>
    <message>
        <source>Clip content is encrypted on this device before upload. Supabase only stores ciphertext.</source>
        <translation>Der Inhalt der Einträge wird auf diesem Gerät vor dem Hochladen verschlüsselt. Supabase speichert nur Geheimtext.</translation>
    </message>
    <message>
        <source>Stuck? Let AI walk you through setup</source>
        <translation>Nicht weiter? Lassen Sie sich von einer KI durch die Einrichtung führen</translation>
    </message>
    <message>
        <source>Copy a ready-made prompt with your progress and all SQL. Paste it into ChatGPT, Claude, or any assistant.</source>
        <translation>Kopieren Sie eine fertige Anfrage mit Ihrem Fortschritt und dem gesamten SQL. Fügen Sie sie in ChatGPT, Claude oder einen anderen Assistenten ein.</translation>
    </message>
    <message>
        <source>Copy AI setup prompt</source>
        <translation>KI-Anfrage kopieren</translation>
    </message>
    <message>
        <source>Preview prompt</source>
        <translation>Anfrage ansehen</translation>
    </message>
    <message>
        <source>Copy all setup SQL</source>
        <translation>Gesamtes Einrichtungs-SQL kopieren</translation>
    </message>
    <message>
        <source>? Troubleshooting</source>
        <translation>? Fehlerbehebung</translation>
    </message>
    <message>
        <source>AI setup prompt</source>
        <translation>KI-Einrichtungsanfrage</translation>
    </message>
    <message>
        <source>Copy this prompt into ChatGPT, Claude, or another assistant. It includes your progress and all SQL needed for Supabase.</source>
        <translation>Kopieren Sie diese Anfrage in ChatGPT, Claude oder einen anderen Assistenten. Sie enthält Ihren Fortschritt und das gesamte für Supabase nötige SQL.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Anfrage kopieren</translation>
    </message>
</context>
<context>
    <name>quillet::HotkeyRecorder</name>
    <message>
        <source>Shortcut recorder</source>
        <translation>Tastenkürzel-Aufnahme</translation>
    </message>
</context>
<context>
    <name>quillet::OverlayEmptyState</name>
    <message>
        <source>Loading your clipboard history…</source>
        <translation>Ihr Zwischenablage-Verlauf wird geladen…</translation>
    </message>
    <message>
        <source>No clips match your search</source>
        <translation>Keine Einträge passen zu Ihrer Suche</translation>
    </message>
    <message>
        <source>Copy something to get started</source>
        <translation>Kopieren Sie etwas, um loszulegen</translation>
    </message>
    <message>
        <source>No pinned clips in this board</source>
        <translation>Keine angehefteten Einträge auf dieser Pinnwand</translation>
    </message>
    <message>
        <source>Your clipboard history cannot be saved right now (%1). New copies are kept and saved once it can be.</source>
        <translation>Ihr Zwischenablage-Verlauf kann gerade nicht gespeichert werden (%1). Neue Kopien werden behalten und gespeichert, sobald es wieder geht.</translation>
    </message>
</context>
<context>
    <name>quillet::PassphraseStrength</name>
    <message>
        <source>Weak — easy to guess. Anyone with a copy of your synced data could find it. Use four or more random words.</source>
        <translation>Schwach – leicht zu erraten. Wer eine Kopie Ihrer synchronisierten Daten hat, könnte sie finden. Verwenden Sie vier oder mehr zufällige Wörter.</translation>
    </message>
    <message>
        <source>Fair — it could be guessed with effort. A few more random words make it strong.</source>
        <translation>Mittel – mit Aufwand zu erraten. Ein paar weitere zufällige Wörter machen sie stark.</translation>
    </message>
    <message>
        <source>Good — hard to guess.</source>
        <translation>Gut – schwer zu erraten.</translation>
    </message>
    <message>
        <source>Strong — very hard to guess.</source>
        <translation>Stark – sehr schwer zu erraten.</translation>
    </message>
</context>
<context>
    <name>quillet::PasteSettingsGroup</name>
    <message>
        <source>Paste into the active window</source>
        <translation>In das aktive Fenster einfügen</translation>
    </message>
    <message>
        <source>Always paste as plain text</source>
        <translation>Immer als reinen Text einfügen</translation>
    </message>
    <message>
        <source>A formatted text goes back as its text alone. Shift+Enter does this for one entry.</source>
        <translation>Ein formatierter Text wird nur als Text zurückgegeben. Umschalt+Eingabe tut dies für einen einzelnen Eintrag.</translation>
    </message>
    <message>
        <source>Terminal keys</source>
        <translation>Tasten für Terminals</translation>
    </message>
    <message>
        <source>One window class a line; these take Ctrl+Shift+V. Add &quot;= shift+insert&quot; to a class that takes Shift+Insert instead.</source>
        <translation>Eine Fensterklasse pro Zeile; diese erhalten Strg+Umschalt+V. Ergänzen Sie „= shift+insert“ bei einer Klasse, die stattdessen Umschalt+Einfg erwartet.</translation>
    </message>
    <message>
        <source>Could not change &quot;Paste into the active window&quot;: </source>
        <translation>„In das aktive Fenster einfügen“ konnte nicht geändert werden: </translation>
    </message>
    <message>
        <source>Could not change &quot;Always paste as plain text&quot;: </source>
        <translation>„Immer als reinen Text einfügen“ konnte nicht geändert werden: </translation>
    </message>
    <message>
        <source>Could not keep the terminal keys: </source>
        <translation>Die Tasten für Terminals konnten nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Putting an entry back also pastes it where you were typing: Ctrl+V, or the keys the rules below give a window class.</source>
        <translation>Beim Zurücklegen eines Eintrags wird er auch dort eingefügt, wo Sie geschrieben haben: mit Strg+V oder den Tasten, die die Regeln unten einer Fensterklasse zuweisen.</translation>
    </message>
    <message>
        <source>Putting an entry back also pastes it where you were typing, %1: Ctrl+V, or the keys the rules below give a window class.</source>
        <translation>Beim Zurücklegen eines Eintrags wird er auch dort eingefügt, wo Sie geschrieben haben, %1: mit Strg+V oder den Tasten, die die Regeln unten einer Fensterklasse zuweisen.</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformContextMenu</name>
    <message>
        <source>Context menu</source>
        <translation>Kontextmenü</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformLabels</name>
    <message>
        <source>Fingerprint</source>
        <translation>Fingerabdruck</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Gesicht</translation>
    </message>
    <message>
        <source>Biometrics</source>
        <translation>Biometrie</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformSearchField</name>
    <message>
        <source>Search clips...</source>
        <translation>Einträge durchsuchen…</translation>
    </message>
    <message>
        <source>Search clips</source>
        <translation>Einträge durchsuchen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>quillet::PrivacySettingsView</name>
    <message>
        <source>Encryption passphrase</source>
        <translation>Verschlüsselungs-Passphrase</translation>
    </message>
    <message>
        <source>Enter new passphrase</source>
        <translation>Neue Passphrase eingeben</translation>
    </message>
    <message>
        <source>Confirm passphrase</source>
        <translation>Passphrase bestätigen</translation>
    </message>
    <message>
        <source>Passphrase hint</source>
        <translation>Hinweis zur Passphrase</translation>
    </message>
    <message>
        <source>Optional reminder, e.g. &quot;1Password vault&quot;</source>
        <translation>Optionale Gedächtnisstütze, z. B. „1Password-Tresor“</translation>
    </message>
    <message>
        <source>End-to-end encryption</source>
        <translation>Ende-zu-Ende-Verschlüsselung</translation>
    </message>
    <message>
        <source>Save passphrase</source>
        <translation>Passphrase speichern</translation>
    </message>
    <message>
        <source>Change passphrase</source>
        <translation>Passphrase ändern</translation>
    </message>
    <message>
        <source>Strengthen encryption</source>
        <translation>Verschlüsselung verstärken</translation>
    </message>
    <message>
        <source>Key protection</source>
        <translation>Schlüsselschutz</translation>
    </message>
    <message>
        <source>Passphrase protection</source>
        <translation>Schutz der Passphrase</translation>
    </message>
    <message>
        <source>Download my data</source>
        <translation>Meine Daten herunterladen</translation>
    </message>
    <message>
        <source>Your synced data</source>
        <translation>Ihre synchronisierten Daten</translation>
    </message>
    <message>
        <source>Biometrics</source>
        <translation>Biometrie</translation>
    </message>
    <message>
        <source>Your encryption passphrase is saved on this device. To set a new one, enter it below and tap Change passphrase — this erases all local clipboard history, including pins.</source>
        <translation>Ihre Verschlüsselungs-Passphrase ist auf diesem Gerät gespeichert. Um eine neue festzulegen, geben Sie sie unten ein und tippen Sie auf „Passphrase ändern“ – dabei wird der gesamte lokale Zwischenablage-Verlauf gelöscht, auch die angehefteten Einträge.</translation>
    </message>
    <message>
        <source>Set the same encryption passphrase on every synced device.</source>
        <translation>Legen Sie auf jedem synchronisierten Gerät dieselbe Verschlüsselungs-Passphrase fest.</translation>
    </message>
    <message>
        <source>Passphrase saved on this device</source>
        <translation>Passphrase auf diesem Gerät gespeichert</translation>
    </message>
    <message>
        <source>Passphrase saved — hint: %1</source>
        <translation>Passphrase gespeichert – Hinweis: %1</translation>
    </message>
    <message>
        <source>New encryption passphrase</source>
        <translation>Neue Verschlüsselungs-Passphrase</translation>
    </message>
    <message>
        <source>Confirm new passphrase</source>
        <translation>Neue Passphrase bestätigen</translation>
    </message>
    <message>
        <source>Save hint</source>
        <translation>Hinweis speichern</translation>
    </message>
    <message>
        <source>Strength: %1</source>
        <translation>Stärke: %1</translation>
    </message>
    <message>
        <source>Your synced history is encrypted with a key made quickly from the passphrase alone: anyone with a copy of your Supabase project could try many passphrases a second. Strengthen encryption to derive the key with Argon2id, which makes every guess slow. Every device of this account then needs this version of Quillet.</source>
        <translation>Ihr synchronisierter Verlauf ist mit einem Schlüssel verschlüsselt, der schnell allein aus der Passphrase gebildet wird: Wer eine Kopie Ihres Supabase-Projekts hat, könnte viele Passphrasen pro Sekunde ausprobieren. „Verschlüsselung verstärken“ leitet den Schlüssel mit Argon2id ab, was jeden Rateversuch verlangsamt. Jedes Gerät dieses Kontos braucht danach diese Version von Quillet.</translation>
    </message>
    <message>
        <source>Strengthening encryption… %1 of %2 records encrypted again. Sync goes on meanwhile; if this device stops, another one of the account finishes it.</source>
        <translation>Verschlüsselung wird verstärkt… %1 von %2 Datensätzen neu verschlüsselt. Die Synchronisierung läuft währenddessen weiter; hält dieses Gerät an, beendet ein anderes Gerät des Kontos den Vorgang.</translation>
    </message>
    <message>
        <source>Strong: the key is derived with Argon2id, slow and memory-hard for every guess, under your account&apos;s own random salt.</source>
        <translation>Stark: Der Schlüssel wird mit Argon2id abgeleitet – langsam und speicherintensiv für jeden Rateversuch – mit dem eigenen zufälligen Salt Ihres Kontos.</translation>
    </message>
    <message>
        <source>Require %1 to view passphrase</source>
        <translation>%1 zum Anzeigen der Passphrase verlangen</translation>
    </message>
    <message>
        <source>%1 is not set up on this device. Add it in system settings to protect your passphrase.</source>
        <translation>%1 ist auf diesem Gerät nicht eingerichtet. Richten Sie es in den Systemeinstellungen ein, um Ihre Passphrase zu schützen.</translation>
    </message>
    <message>
        <source>View passphrase with %1</source>
        <translation>Passphrase mit %1 anzeigen</translation>
    </message>
    <message>
        <source>Download a ZIP file with all decrypted clipboard items from your sync backend to your Downloads folder.</source>
        <translation>Laden Sie eine ZIP-Datei mit allen entschlüsselten Einträgen aus Ihrem Synchronisierungs-Backend in Ihren Download-Ordner.</translation>
    </message>
    <message>
        <source>Sign in under General settings and set your encryption passphrase to download synced data.</source>
        <translation>Melden Sie sich unter „Allgemein“ an und legen Sie Ihre Verschlüsselungs-Passphrase fest, um synchronisierte Daten herunterzuladen.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Wird heruntergeladen…</translation>
    </message>
    <message>
        <source>Touch the fingerprint reader to %1…</source>
        <translation>Legen Sie den Finger auf den Fingerabdrucksensor, um %1…</translation>
    </message>
    <message>
        <source>Authenticate with %1 to %2…</source>
        <translation>Mit %1 bestätigen, um %2…</translation>
    </message>
    <message>
        <source>Authenticate with %1 to %2</source>
        <translation>Mit %1 bestätigen, um %2</translation>
    </message>
    <message>
        <source>%1 authentication failed or was canceled</source>
        <translation>%1-Bestätigung fehlgeschlagen oder abgebrochen</translation>
    </message>
    <message>
        <source>Failed to strengthen encryption: %1</source>
        <translation>Die Verschlüsselung konnte nicht verstärkt werden: %1</translation>
    </message>
    <message>
        <source>change your encryption passphrase</source>
        <translation>Ihre Verschlüsselungs-Passphrase zu ändern</translation>
    </message>
    <message>
        <source>Encryption passphrase cannot be empty</source>
        <translation>Die Verschlüsselungs-Passphrase darf nicht leer sein</translation>
    </message>
    <message>
        <source>Could not save the hint: %1</source>
        <translation>Der Hinweis konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Use Change passphrase to update your encryption passphrase</source>
        <translation>Verwenden Sie „Passphrase ändern“, um Ihre Verschlüsselungs-Passphrase zu ändern</translation>
    </message>
    <message>
        <source>Failed to save passphrase: %1</source>
        <translation>Die Passphrase konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Passphrases do not match</source>
        <translation>Die Passphrasen stimmen nicht überein</translation>
    </message>
    <message>
        <source>Enter a new encryption passphrase</source>
        <translation>Geben Sie eine neue Verschlüsselungs-Passphrase ein</translation>
    </message>
    <message>
        <source>Change passphrase?</source>
        <translation>Passphrase ändern?</translation>
    </message>
    <message>
        <source>Changing your encryption passphrase will erase all clipboard history on this device, including pinned clips. This cannot be undone.</source>
        <translation>Wenn Sie Ihre Verschlüsselungs-Passphrase ändern, wird der gesamte Zwischenablage-Verlauf auf diesem Gerät gelöscht, auch die angehefteten Einträge. Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Failed to change passphrase: %1</source>
        <translation>Die Passphrase konnte nicht geändert werden: %1</translation>
    </message>
    <message>
        <source>enable passphrase protection</source>
        <translation>den Schutz der Passphrase einzuschalten</translation>
    </message>
    <message>
        <source>Could not save the passphrase protection: %1</source>
        <translation>Der Schutz der Passphrase konnte nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>view your encryption passphrase</source>
        <translation>Ihre Verschlüsselungs-Passphrase anzuzeigen</translation>
    </message>
    <message>
        <source>No stored passphrase found on this device</source>
        <translation>Auf diesem Gerät ist keine Passphrase gespeichert</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No folder to write the download to</source>
        <translation>Kein Ordner, in den der Download geschrieben werden kann</translation>
    </message>
    <message numerus="yes">
        <source>Downloading… %1 of %n clips</source>
        <translation>
            <numerusform>Wird heruntergeladen… %1 von %n Eintrag</numerusform>
            <numerusform>Wird heruntergeladen… %1 von %n Einträgen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Writing %n clips to Downloads…</source>
        <translation>
            <numerusform>%n Eintrag wird in „Downloads“ geschrieben…</numerusform>
            <numerusform>%n Einträge werden in „Downloads“ geschrieben…</numerusform>
        </translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation>Download abgeschlossen</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n clips to Downloads:
%1</source>
        <translation>
            <numerusform>%n Eintrag in „Downloads“ gespeichert:
%1</numerusform>
            <numerusform>%n Einträge in „Downloads“ gespeichert:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download failed: %1</source>
        <translation>Download fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>quillet::SelectionSettingsGroup</name>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Keep selected text</source>
        <translation>Markierten Text behalten</translation>
    </message>
    <message>
        <source>Text you select with the mouse becomes an entry once the selection is finished, as a copy does. Password managers&apos; selections are never kept.</source>
        <translation>Text, den Sie mit der Maus markieren, wird nach Abschluss der Auswahl zu einem Eintrag, wie eine Kopie. Auswahlen aus Passwortmanagern werden nie behalten.</translation>
    </message>
    <message>
        <source>Keep the selection and the clipboard in step</source>
        <translation>Auswahl und Zwischenablage abgleichen</translation>
    </message>
    <message>
        <source>A finished selection can then be pasted with Ctrl+V, and a copy with a middle click.</source>
        <translation>Eine abgeschlossene Auswahl lässt sich dann mit Strg+V einfügen und eine Kopie mit der mittleren Maustaste.</translation>
    </message>
    <message>
        <source>Largest text kept</source>
        <translation>Größter behaltener Text</translation>
    </message>
    <message>
        <source>Largest image kept</source>
        <translation>Größtes behaltenes Bild</translation>
    </message>
    <message>
        <source>A larger copy is left on the clipboard but not kept.</source>
        <translation>Eine größere Kopie bleibt in der Zwischenablage, wird aber nicht behalten.</translation>
    </message>
    <message>
        <source>Selection and size</source>
        <translation>Auswahl und Größe</translation>
    </message>
    <message>
        <source>Could not change &quot;Keep selected text&quot;: </source>
        <translation>„Markierten Text behalten“ konnte nicht geändert werden: </translation>
    </message>
    <message>
        <source>Could not change &quot;Keep the selection and the clipboard in step&quot;: </source>
        <translation>„Auswahl und Zwischenablage abgleichen“ konnte nicht geändert werden: </translation>
    </message>
    <message>
        <source>Could not keep the size limits: </source>
        <translation>Die Größengrenzen konnten nicht gespeichert werden: </translation>
    </message>
</context>
<context>
    <name>quillet::SessionHotkeyRegistrar</name>
    <message>
        <source>Quillet hears it in every window (an X11 key grab).</source>
        <translation>Quillet empfängt es in jedem Fenster (über eine X11-Tastenbelegung).</translation>
    </message>
    <message>
        <source>Asking the desktop&apos;s global shortcuts to bind it…</source>
        <translation>Die globalen Tastenkürzel der Arbeitsumgebung werden um die Belegung gebeten…</translation>
    </message>
    <message>
        <source>Bound through the desktop&apos;s global shortcuts, which can also change it in the desktop&apos;s own settings.</source>
        <translation>Über die globalen Tastenkürzel der Arbeitsumgebung belegt; Sie können es auch in deren eigenen Einstellungen ändern.</translation>
    </message>
    <message>
        <source>Bound through the desktop&apos;s global shortcuts to %1; the desktop&apos;s own settings can change it too.</source>
        <translation>Über die globalen Tastenkürzel der Arbeitsumgebung mit %1 belegt; die Einstellungen der Arbeitsumgebung können es ebenfalls ändern.</translation>
    </message>
    <message>
        <source>The desktop&apos;s global shortcuts did not bind it (%1). Bind the command &quot;quillet toggle&quot; to a key in the desktop&apos;s keyboard settings instead.</source>
        <translation>Die globalen Tastenkürzel der Arbeitsumgebung haben es nicht belegt (%1). Legen Sie den Befehl „quillet toggle“ stattdessen in den Tastatureinstellungen der Arbeitsumgebung auf eine Taste.</translation>
    </message>
    <message>
        <source>sway lets no program take a global shortcut. Add this line to ~/.config/sway/config and reload sway:
%1</source>
        <translation>sway lässt kein Programm ein globales Tastenkürzel belegen. Fügen Sie diese Zeile zu ~/.config/sway/config hinzu und laden Sie sway neu:
%1</translation>
    </message>
    <message>
        <source>Hyprland lets no program take a global shortcut. Add this line to ~/.config/hypr/hyprland.conf:
%1</source>
        <translation>Hyprland lässt kein Programm ein globales Tastenkürzel belegen. Fügen Sie diese Zeile zu ~/.config/hypr/hyprland.conf hinzu:
%1</translation>
    </message>
    <message>
        <source>This desktop lets no program take a global shortcut. Bind the command &quot;quillet toggle&quot; to a key in its keyboard settings.</source>
        <translation>Diese Arbeitsumgebung lässt kein Programm ein globales Tastenkürzel belegen. Legen Sie den Befehl „quillet toggle“ in ihren Tastatureinstellungen auf eine Taste.</translation>
    </message>
</context>
<context>
    <name>quillet::SettingsRows</name>
    <message>
        <source>Section</source>
        <translation>Bereich</translation>
    </message>
</context>
<context>
    <name>quillet::SettingsWindow</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Guides</source>
        <translation>Anleitungen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Einstellungen schließen</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Bereiche</translation>
    </message>
</context>
<context>
    <name>quillet::ShortcutsSettingsView</name>
    <message>
        <source>Open clipboard overlay</source>
        <translation>Zwischenablage-Leiste öffnen</translation>
    </message>
    <message>
        <source>Close clipboard overlay</source>
        <translation>Zwischenablage-Leiste schließen</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Suche schließen</translation>
    </message>
    <message>
        <source>Global shortcuts work anywhere. App shortcuts work while Quillet is open.</source>
        <translation>Globale Tastenkürzel wirken überall. App-Tastenkürzel wirken, solange Quillet geöffnet ist.</translation>
    </message>
    <message>
        <source>Press the new shortcut…</source>
        <translation>Drücken Sie das neue Tastenkürzel…</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>%1 ändern</translation>
    </message>
    <message>
        <source>Save shortcut</source>
        <translation>Tastenkürzel speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Press a shortcut to record it.</source>
        <translation>Drücken Sie ein Tastenkürzel, um es aufzunehmen.</translation>
    </message>
    <message>
        <source>Use at least one modifier with a regular key.</source>
        <translation>Verwenden Sie mindestens eine Sondertaste zusammen mit einer normalen Taste.</translation>
    </message>
    <message>
        <source>That shortcut cannot be used.</source>
        <translation>Dieses Tastenkürzel kann nicht verwendet werden.</translation>
    </message>
</context>
<context>
    <name>quillet::SqliteHistoryStore</name>
    <message>
        <source>The history database could not be read (%1). It was kept as %2 and a new, empty history was started.</source>
        <translation>Die Verlaufsdatenbank konnte nicht gelesen werden (%1). Sie wurde als %2 aufbewahrt, und ein neuer, leerer Verlauf wurde begonnen.</translation>
    </message>
    <message numerus="yes">
        <source>The history database could not be read (%1). It was kept as %2; the %n entries that could still be read were saved into a new history.</source>
        <translation>
            <numerusform>Die Verlaufsdatenbank konnte nicht gelesen werden (%1). Sie wurde als %2 aufbewahrt; der %n noch lesbare Eintrag wurde in einen neuen Verlauf übernommen.</numerusform>
            <numerusform>Die Verlaufsdatenbank konnte nicht gelesen werden (%1). Sie wurde als %2 aufbewahrt; die %n noch lesbaren Einträge wurden in einen neuen Verlauf übernommen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::StatusAnnouncer</name>
    <message>
        <source>Capture paused %1</source>
        <translation>Aufzeichnung pausiert %1</translation>
    </message>
    <message>
        <source>Capture resumed</source>
        <translation>Aufzeichnung fortgesetzt</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Synchronisiert</translation>
    </message>
    <message>
        <source>Sync error</source>
        <translation>Synchronisierungsfehler</translation>
    </message>
    <message>
        <source>Sync error: %1</source>
        <translation>Synchronisierungsfehler: %1</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseApiKey</name>
    <message>
        <source>That is a secret key: it bypasses row-level security and must never be used in an app. Use the publishable key from Project Settings → API Keys (or the legacy anon key).</source>
        <translation>Das ist ein geheimer Schlüssel: Er umgeht die Zeilensicherheit und darf nie in einer App verwendet werden. Verwenden Sie den öffentlichen Schlüssel unter Project Settings → API Keys (oder den alten anon-Schlüssel).</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseHttp</name>
    <message>
        <source>The sync service at %1 did not answer within %2 s</source>
        <translation>Der Synchronisierungsdienst unter %1 hat nicht innerhalb von %2 s geantwortet</translation>
    </message>
    <message>
        <source>Could not reach the sync service at %1: %2</source>
        <translation>Der Synchronisierungsdienst unter %1 ist nicht erreichbar: %2</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseSession</name>
    <message>
        <source>Your Supabase project is paused. Restore it in the Supabase dashboard.</source>
        <translation>Ihr Supabase-Projekt ist pausiert. Stellen Sie es im Supabase-Dashboard wieder her.</translation>
    </message>
    <message>
        <source>Your Supabase project is restricted for its usage or billing. See the Supabase dashboard.</source>
        <translation>Ihr Supabase-Projekt ist wegen seiner Nutzung oder Abrechnung eingeschränkt. Siehe Supabase-Dashboard.</translation>
    </message>
    <message>
        <source>Session expired. Sign out and sign in again.</source>
        <translation>Sitzung abgelaufen. Melden Sie sich ab und wieder an.</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseSyncBackend</name>
    <message>
        <source>This project keeps no workspace record yet. Run the setup SQL of the guide again in the Supabase SQL editor, then try again.</source>
        <translation>Dieses Projekt hat noch keinen Workspace-Eintrag. Führen Sie das Einrichtungs-SQL der Anleitung erneut im Supabase-SQL-Editor aus und versuchen Sie es dann noch einmal.</translation>
    </message>
</context>
<context>
    <name>quillet::SyncEngine</name>
    <message numerus="yes">
        <source>%1 — will retry in %n s</source>
        <translation>
            <numerusform>%1 – neuer Versuch in %n s</numerusform>
            <numerusform>%1 – neuer Versuch in %n s</numerusform>
        </translation>
    </message>
    <message>
        <source>Configure a sync backend in settings</source>
        <translation>Richten Sie in den Einstellungen ein Synchronisierungs-Backend ein</translation>
    </message>
    <message>
        <source>Set an encryption passphrase in Privacy settings</source>
        <translation>Legen Sie unter „Datenschutz“ eine Verschlüsselungs-Passphrase fest</translation>
    </message>
    <message>
        <source>Retrying…</source>
        <translation>Neuer Versuch…</translation>
    </message>
    <message>
        <source>Sign in to start syncing</source>
        <translation>Melden Sie sich an, um mit der Synchronisierung zu beginnen</translation>
    </message>
    <message>
        <source>Session expired. Sign in again.</source>
        <translation>Sitzung abgelaufen. Melden Sie sich erneut an.</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>quillet::SyncQrDialog</name>
    <message>
        <source>Pair mobile device</source>
        <translation>Mobilgerät koppeln</translation>
    </message>
    <message>
        <source>Pairing QR code</source>
        <translation>Kopplungs-QR-Code</translation>
    </message>
    <message>
        <source>Scan this code on your phone to use the same sync backend. You still need to sign in and set the encryption passphrase on mobile.</source>
        <translation>Scannen Sie diesen Code mit Ihrem Telefon, um dasselbe Synchronisierungs-Backend zu verwenden. Auf dem Mobilgerät müssen Sie sich trotzdem anmelden und die Verschlüsselungs-Passphrase festlegen.</translation>
    </message>
    <message>
        <source>Pairing text</source>
        <translation>Kopplungstext</translation>
    </message>
    <message>
        <source>Copy pairing text</source>
        <translation>Kopplungstext kopieren</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>quillet::SyncStatus</name>
    <message>
        <source>Connecting…</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Synchronisiert</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
</context>
<context>
    <name>quillet::TrayIcon</name>
    <message>
        <source>Show clipboard</source>
        <translation>Zwischenablage anzeigen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Aufzeichnung pausieren</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Aufzeichnung fortsetzen</translation>
    </message>
    <message>
        <source>Ignore the next copy</source>
        <translation>Nächste Kopie ignorieren</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Verlauf löschen…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Quillet — capture paused %1</source>
        <translation>Quillet – Aufzeichnung pausiert %1</translation>
    </message>
    <message>
        <source>Resume capture (paused %1)</source>
        <translation>Aufzeichnung fortsetzen (pausiert %1)</translation>
    </message>
</context>
<context>
    <name>quillet::VirtualKeyboardSender</name>
    <message>
        <source>through the compositor&apos;s virtual keyboard</source>
        <translation>über die virtuelle Tastatur des Compositors</translation>
    </message>
</context>
<context>
    <name>quillet::WaylandActiveWindowPaster</name>
    <message>
        <source>GNOME does not let programs type into others, so entries are only put on the clipboard.</source>
        <translation>GNOME lässt Programme nicht in andere tippen, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>This Wayland desktop does not let programs type into others, so entries are only put on the clipboard.</source>
        <translation>Diese Wayland-Arbeitsumgebung lässt Programme nicht in andere tippen, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>Quillet could not reach the Wayland compositor, so entries are only put on the clipboard.</source>
        <translation>Quillet konnte den Wayland-Compositor nicht erreichen, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>The connection to the Wayland compositor was lost, so entries are only put on the clipboard.</source>
        <translation>Die Verbindung zum Wayland-Compositor ist abgerissen, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>KDE Plasma&apos;s Wayland session does not let Quillet type into other programs yet, so entries are only put on the clipboard.</source>
        <translation>Die Wayland-Sitzung von KDE Plasma lässt Quillet noch nicht in andere Programme tippen, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
</context>
<context>
    <name>quillet::X11ActiveWindowPaster</name>
    <message>
        <source>Quillet does not type into other programs on a Wayland desktop yet, so entries are only put on the clipboard.</source>
        <translation>Quillet tippt auf einem Wayland-Desktop noch nicht in andere Programme, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>Pasting needs an X11 desktop, so entries are only put on the clipboard.</source>
        <translation>Das Einfügen braucht einen X11-Desktop, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
    <message>
        <source>The X server lacks the XTest extension, so entries are only put on the clipboard.</source>
        <translation>Dem X-Server fehlt die XTest-Erweiterung, daher werden Einträge nur in die Zwischenablage gelegt.</translation>
    </message>
</context>
</TS>
