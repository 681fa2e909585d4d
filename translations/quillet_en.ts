<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>quillet::ClipboardCardDelegate</name>
    <message numerus="yes">
        <source>+%n more</source>
        <translation>
            <numerusform>+%n more</numerusform>
            <numerusform>+%n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n no longer there</source>
        <translation>
            <numerusform>%n no longer there</numerusform>
            <numerusform>%n no longer there</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItem</name>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>%n minute ago</numerusform>
            <numerusform>%n minutes ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>%n hour ago</numerusform>
            <numerusform>%n hours ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemModel</name>
    <message numerus="yes">
        <source>%Ln characters</source>
        <translation>
            <numerusform>%Ln character</numerusform>
            <numerusform>%Ln characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::GeneralSettingsView</name>
    <message numerus="yes">
        <source>%n copies waiting to sync</source>
        <translation>
            <numerusform>%n copy waiting to sync</numerusform>
            <numerusform>%n copies waiting to sync</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n connected devices</source>
        <translation>
            <numerusform>%n connected device</numerusform>
            <numerusform>%n connected devices</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n clips</source>
        <translation>
            <numerusform>%n clip</numerusform>
            <numerusform>%n clips</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete %n clips</source>
        <translation>
            <numerusform>Delete %n clip</numerusform>
            <numerusform>Delete %n clips</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::PrivacySettingsView</name>
    <message numerus="yes">
        <source>Downloading… %1 of %n clips</source>
        <translation>
            <numerusform>Downloading… %1 of %n clip</numerusform>
            <numerusform>Downloading… %1 of %n clips</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Writing %n clips to Downloads…</source>
        <translation>
            <numerusform>Writing %n clip to Downloads…</numerusform>
            <numerusform>Writing %n clips to Downloads…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n clips to Downloads:
%1</source>
        <translation>
            <numerusform>Saved %n clip to Downloads:
%1</numerusform>
            <numerusform>Saved %n clips to Downloads:
%1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::SqliteHistoryStore</name>
    <message numerus="yes">
        <source>The history database could not be read (%1). It was kept as %2; the %n entries that could still be read were saved into a new history.</source>
        <translation>
            <numerusform>The history database could not be read (%1). It was kept as %2; the %n entry that could still be read was saved into a new history.</numerusform>
            <numerusform>The history database could not be read (%1). It was kept as %2; the %n entries that could still be read were saved into a new history.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::SyncEngine</name>
    <message numerus="yes">
        <source>%1 — will retry in %n s</source>
        <translation>
            <numerusform>%1 — will retry in %n s</numerusform>
            <numerusform>%1 — will retry in %n s</numerusform>
        </translation>
    </message>
</context>
</TS>
