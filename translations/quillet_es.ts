<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>quillet::ActiveWindowPasteService</name>
    <message>
        <source>No other window was active when the strip opened, so the entry was only put on the clipboard.</source>
        <translation>No había otra ventana activa al abrir la barra, así que el elemento solo se ha puesto en el portapapeles.</translation>
    </message>
    <message>
        <source>The window you were typing in closed, so the entry was only put on the clipboard.</source>
        <translation>La ventana en la que escribías se ha cerrado, así que el elemento solo se ha puesto en el portapapeles.</translation>
    </message>
    <message>
        <source>The window you were typing in did not take the keyboard back, so the entry was only put on the clipboard.</source>
        <translation>La ventana en la que escribías no ha recuperado el teclado, así que el elemento solo se ha puesto en el portapapeles.</translation>
    </message>
</context>
<context>
    <name>quillet::AppShell</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Cerrar los ajustes</translation>
    </message>
</context>
<context>
    <name>quillet::BoardDialogs</name>
    <message>
        <source>New Board</source>
        <translation>Nuevo tablero</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Board name</source>
        <translation>Nombre del tablero</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Pin to board</source>
        <translation>Fijar en un tablero</translation>
    </message>
    <message>
        <source>Delete board?</source>
        <translation>¿Eliminar el tablero?</translation>
    </message>
    <message>
        <source>Delete “%1” and move its clips back to history?</source>
        <translation>¿Eliminar «%1» y devolver sus elementos al historial?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
</context>
<context>
    <name>quillet::CaptureControl</name>
    <message>
        <source>until you resume</source>
        <translation>hasta que la reanudes</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>hasta las %1</translation>
    </message>
    <message>
        <source>until tomorrow</source>
        <translation>hasta mañana</translation>
    </message>
    <message>
        <source>until tomorrow %1</source>
        <translation>hasta mañana a las %1</translation>
    </message>
    <message>
        <source>until %1 %2</source>
        <translation>hasta el %1 a las %2</translation>
    </message>
    <message>
        <source>For 15 minutes</source>
        <translation>Durante 15 minutos</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>Durante 1 hora</translation>
    </message>
    <message>
        <source>Until tomorrow</source>
        <translation>Hasta mañana</translation>
    </message>
    <message>
        <source>Until I resume</source>
        <translation>Hasta que la reanude</translation>
    </message>
    <message>
        <source>Pause for 15 minutes</source>
        <translation>Pausar durante 15 minutos</translation>
    </message>
    <message>
        <source>Pause for 1 hour</source>
        <translation>Pausar durante 1 hora</translation>
    </message>
    <message>
        <source>Pause until tomorrow</source>
        <translation>Pausar hasta mañana</translation>
    </message>
    <message>
        <source>Pause until I resume</source>
        <translation>Pausar hasta que la reanude</translation>
    </message>
</context>
<context>
    <name>quillet::CaptureSettingsGroup</name>
    <message>
        <source>Pause…</source>
        <translation>Pausar…</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Pausar la captura</translation>
    </message>
    <message>
        <source>Ignore the next copy</source>
        <translation>Ignorar la próxima copia</translation>
    </message>
    <message>
        <source>Delete the entries that are not pinned, or everything with the pins and boards. Their pictures are deleted too.</source>
        <translation>Elimina los elementos que no están fijados, o todo, incluidos los fijados y los tableros. Sus imágenes también se eliminan.</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Borrar el historial…</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Borrar el historial</translation>
    </message>
    <message>
        <source>What Quillet keeps</source>
        <translation>Lo que guarda Quillet</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Aplicaciones</translation>
    </message>
    <message>
        <source>Application to add</source>
        <translation>Aplicación que añadir</translation>
    </message>
    <message>
        <source>Window class or app id, or pick one you copied from</source>
        <translation>Clase de ventana o id. de aplicación, o elige una desde la que hayas copiado</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add application</source>
        <translation>Añadir la aplicación</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove application</source>
        <translation>Quitar la aplicación</translation>
    </message>
    <message>
        <source>Keep copies only from the listed applications</source>
        <translation>Guardar solo las copias de las aplicaciones de la lista</translation>
    </message>
    <message>
        <source>Could not change which applications are listened to: </source>
        <translation>No se han podido cambiar las aplicaciones vigiladas: </translation>
    </message>
    <message>
        <source>Ignored applications</source>
        <translation>Aplicaciones ignoradas</translation>
    </message>
    <message>
        <source>Capture is paused %1.</source>
        <translation>La captura está en pausa %1.</translation>
    </message>
    <message>
        <source>Quillet keeps what you copy.</source>
        <translation>Quillet guarda lo que copias.</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Reanudar la captura</translation>
    </message>
    <message>
        <source>Only copies made in these applications are kept. Each is named by its window class (X11) or app id (Wayland); case does not matter.</source>
        <translation>Solo se guardan las copias hechas en estas aplicaciones. Cada una se indica por su clase de ventana (X11) o su id. de aplicación (Wayland); da igual que esté en mayúsculas o minúsculas.</translation>
    </message>
    <message>
        <source>Copies made in these applications are never kept or synced: nothing of them is written. Each is named by its window class (X11) or app id (Wayland); case does not matter.</source>
        <translation>Las copias hechas en estas aplicaciones nunca se guardan ni se sincronizan: no se escribe nada de ellas. Cada una se indica por su clase de ventana (X11) o su id. de aplicación (Wayland); da igual que esté en mayúsculas o minúsculas.</translation>
    </message>
    <message>
        <source>Could not add the application: </source>
        <translation>No se ha podido añadir la aplicación: </translation>
    </message>
    <message>
        <source>Could not remove the application: </source>
        <translation>No se ha podido quitar la aplicación: </translation>
    </message>
    <message>
        <source>Could not clear the history: </source>
        <translation>No se ha podido borrar el historial: </translation>
    </message>
    <message>
        <source>Could not resume the capture: </source>
        <translation>No se ha podido reanudar la captura: </translation>
    </message>
    <message>
        <source>Could not pause the capture: </source>
        <translation>No se ha podido pausar la captura: </translation>
    </message>
</context>
<context>
    <name>quillet::CategoryBar</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
    <message>
        <source>Add board</source>
        <translation>Añadir un tablero</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Cerrar la búsqueda</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Pausar la captura</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>En pausa %1</translation>
    </message>
    <message>
        <source>Capture is paused %1: click to resume (Ctrl+P)</source>
        <translation>La captura está en pausa %1: haz clic para reanudarla (Ctrl+P)</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Reanudar la captura</translation>
    </message>
    <message>
        <source>Pause capture (Ctrl+P)</source>
        <translation>Pausar la captura (Ctrl+P)</translation>
    </message>
    <message>
        <source>Edit board</source>
        <translation>Editar el tablero</translation>
    </message>
    <message>
        <source>Delete board</source>
        <translation>Eliminar el tablero</translation>
    </message>
</context>
<context>
    <name>quillet::CategoryChip</name>
    <message>
        <source>%1, selected</source>
        <translation>%1, seleccionado</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Tablero</translation>
    </message>
</context>
<context>
    <name>quillet::ClearHistoryDialog</name>
    <message>
        <source>Clear clipboard history?</source>
        <translation>¿Borrar el historial del portapapeles?</translation>
    </message>
    <message>
        <source>Clear history deletes every entry that is not pinned to a board. Clear everything also deletes the pinned entries and the boards. Their pictures go too. This cannot be undone.</source>
        <translation>«Borrar el historial» elimina todos los elementos que no estén fijados en un tablero. «Borrar todo» elimina también los elementos fijados y los tableros. Sus imágenes también desaparecen. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Clear everything</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Borrar el historial</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardCardDelegate</name>
    <message>
        <source>Formatted</source>
        <translation>Con formato</translation>
    </message>
    <message>
        <source>Other device</source>
        <translation>Otro equipo</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortado</translation>
    </message>
    <message numerus="yes">
        <source>+%n more</source>
        <translation>
            <numerusform>+%n más</numerusform>
            <numerusform>+%n más</numerusform>
        </translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>ya no está</translation>
    </message>
    <message numerus="yes">
        <source>%n no longer there</source>
        <translation>
            <numerusform>%n ya no está</numerusform>
            <numerusform>%n ya no están</numerusform>
        </translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardCategory</name>
    <message>
        <source>Clipboard History</source>
        <translation>Historial del portapapeles</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardChannelChoice</name>
    <message>
        <source>This Wayland desktop does not let clipboard managers follow the clipboard, so copies made in Wayland programs may be missed. Copies made in X11 programs are kept.</source>
        <translation>Este escritorio Wayland no permite a los gestores de portapapeles seguir el portapapeles, así que pueden perderse copias hechas en programas Wayland. Las copias hechas en programas X11 se guardan.</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItem</name>
    <message>
        <source>just now</source>
        <translation>ahora mismo</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>hace %n minuto</numerusform>
            <numerusform>hace %n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>hace %n hora</numerusform>
            <numerusform>hace %n horas</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>ayer</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>hace %n día</numerusform>
            <numerusform>hace %n días</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemModel</name>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Enlace</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message numerus="yes">
        <source>%Ln characters</source>
        <translation>
            <numerusform>%Ln carácter</numerusform>
            <numerusform>%Ln caracteres</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1, %2, pinned</source>
        <translation>De %1, %2, fijado</translation>
    </message>
    <message>
        <source>From %1, %2</source>
        <translation>De %1, %2</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln archivo</numerusform>
            <numerusform>%Ln archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>From the selection</source>
        <translation>Desde la selección</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemStrip</name>
    <message>
        <source>Clipboard entries</source>
        <translation>Elementos del portapapeles</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Pegar como texto sin formato</translation>
    </message>
    <message>
        <source>Pin to board</source>
        <translation>Fijar en un tablero</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Dejar de fijar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Put back</source>
        <translation>Devolver</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardOverlay</name>
    <message>
        <source>Clipboard</source>
        <translation>Portapapeles</translation>
    </message>
    <message>
        <source>Edit Board</source>
        <translation>Editar el tablero</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardPreview</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>formatted, shown as plain text</source>
        <translation>con formato, mostrado como texto sin formato</translation>
    </message>
    <message>
        <source>Previewed text</source>
        <translation>Texto en vista previa</translation>
    </message>
    <message>
        <source>Previewed address</source>
        <translation>Dirección en vista previa</translation>
    </message>
    <message>
        <source>Copied %1 (%2) from %3</source>
        <translation>Copiado %1 (%2) desde %3</translation>
    </message>
    <message>
        <source>changed %1</source>
        <translation>cambiado el %1</translation>
    </message>
    <message>
        <source>The picture is not on this device.</source>
        <translation>La imagen no está en este dispositivo.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 píxeles</translation>
    </message>
    <message>
        <source>shown at %1%</source>
        <translation>mostrado al %1 %</translation>
    </message>
    <message>
        <source>from another device, names only</source>
        <translation>de otro dispositivo, solo los nombres</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>cortados</translation>
    </message>
    <message>
        <source>Previewed files</source>
        <translation>Archivos en vista previa</translation>
    </message>
</context>
<context>
    <name>quillet::ColorPicker</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>quillet::CryptoService</name>
    <message>
        <source>Could not decrypt (wrong passphrase or damaged data)</source>
        <translation>No se ha podido descifrar (frase de contraseña incorrecta o datos dañados)</translation>
    </message>
</context>
<context>
    <name>quillet::DesktopApp</name>
    <message>
        <source>Quillet history</source>
        <translation>Historial de Quillet</translation>
    </message>
    <message>
        <source>Quillet clipboard</source>
        <translation>Portapapeles de Quillet</translation>
    </message>
    <message>
        <source>Your clipboard history cannot be saved (%1). Quillet keeps this session&apos;s copies and saves them as soon as it can.</source>
        <translation>Tu historial del portapapeles no se puede guardar (%1). Quillet conserva las copias de esta sesión y las guarda en cuanto pueda.</translation>
    </message>
</context>
<context>
    <name>quillet::GeneralSettingsView</name>
    <message>
        <source>Start at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Could not turn on start at login: </source>
        <translation>No se ha podido activar el inicio al iniciar sesión: </translation>
    </message>
    <message>
        <source>Could not turn off start at login: </source>
        <translation>No se ha podido desactivar el inicio al iniciar sesión: </translation>
    </message>
    <message>
        <source>Multi-device sync</source>
        <translation>Sincronización entre dispositivos</translation>
    </message>
    <message>
        <source>Could not save the sync setting: </source>
        <translation>No se ha podido guardar el ajuste de sincronización: </translation>
    </message>
    <message>
        <source>Backend</source>
        <translation>Servicio</translation>
    </message>
    <message>
        <source>Self-hosted (coming soon)</source>
        <translation>Alojamiento propio (próximamente)</translation>
    </message>
    <message>
        <source>Could not save the backend: </source>
        <translation>No se ha podido guardar el servicio: </translation>
    </message>
    <message>
        <source>Project URL</source>
        <translation>URL del proyecto</translation>
    </message>
    <message>
        <source>Publishable key</source>
        <translation>Clave pública</translation>
    </message>
    <message>
        <source>sb_publishable_… (or the legacy anon key)</source>
        <translation>sb_publishable_… (o la antigua clave anon)</translation>
    </message>
    <message>
        <source>Supabase Project</source>
        <translation>Proyecto de Supabase</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Guardar la configuración</translation>
    </message>
    <message>
        <source>Pairing text from another device</source>
        <translation>Texto de vinculación de otro dispositivo</translation>
    </message>
    <message>
        <source>Use pairing text</source>
        <translation>Usar el texto de vinculación</translation>
    </message>
    <message>
        <source>Show pairing QR code</source>
        <translation>Mostrar el código QR de vinculación</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Keep history</source>
        <translation>Conservar el historial</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Día</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>Semana</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Siempre</translation>
    </message>
    <message>
        <source>Keep History</source>
        <translation>Conservar el historial</translation>
    </message>
    <message numerus="yes">
        <source>%n copies waiting to sync</source>
        <translation>
            <numerusform>%n copia pendiente de sincronizar</numerusform>
            <numerusform>%n copias pendientes de sincronizar</numerusform>
        </translation>
    </message>
    <message>
        <source>Signed in</source>
        <translation>Sesión iniciada</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Iniciando sesión…</translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation>Sesión iniciada como %1</translation>
    </message>
    <message numerus="yes">
        <source>%n connected devices</source>
        <translation>
            <numerusform>%n dispositivo conectado</numerusform>
            <numerusform>%n dispositivos conectados</numerusform>
        </translation>
    </message>
    <message>
        <source>No other devices registered yet.</source>
        <translation>Todavía no hay otros dispositivos registrados.</translation>
    </message>
    <message>
        <source>Device list appears after sync connects.</source>
        <translation>La lista de dispositivos aparece cuando la sincronización se conecta.</translation>
    </message>
    <message>
        <source>%1 · This device</source>
        <translation>%1 · Este dispositivo</translation>
    </message>
    <message>
        <source>Supabase URL and publishable key are required.</source>
        <translation>Se necesitan la URL de Supabase y la clave pública.</translation>
    </message>
    <message>
        <source>Enter a valid Supabase project URL.</source>
        <translation>Escribe una URL de proyecto de Supabase válida.</translation>
    </message>
    <message>
        <source>Sign in failed: %1</source>
        <translation>No se ha podido iniciar sesión: %1</translation>
    </message>
    <message>
        <source>That is not a pairing text. Copy it from &quot;Show pairing QR code&quot; on the other device.</source>
        <translation>Eso no es un texto de vinculación. Cópialo desde «Mostrar el código QR de vinculación» en el otro dispositivo.</translation>
    </message>
    <message numerus="yes">
        <source>%n clips</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>this device and your other synced devices</source>
        <translation>este dispositivo y tus otros dispositivos sincronizados</translation>
    </message>
    <message>
        <source>this device</source>
        <translation>este dispositivo</translation>
    </message>
    <message>
        <source>a day</source>
        <translation>un día</translation>
    </message>
    <message>
        <source>a week</source>
        <translation>una semana</translation>
    </message>
    <message>
        <source>a month</source>
        <translation>un mes</translation>
    </message>
    <message>
        <source>a year</source>
        <translation>un año</translation>
    </message>
    <message>
        <source>Delete older clips?</source>
        <translation>¿Eliminar los elementos más antiguos?</translation>
    </message>
    <message>
        <source>Keeping history for %1 deletes %2 older than that from %3. Pinned clips are kept. This cannot be undone.</source>
        <translation>Conservar el historial durante %1 elimina de %3 %2 con más antigüedad. Los elementos fijados se conservan. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n clips</source>
        <translation>
            <numerusform>Eliminar %n elemento</numerusform>
            <numerusform>Eliminar %n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>Could not save how long history is kept: </source>
        <translation>No se ha podido guardar cuánto tiempo se conserva el historial: </translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Quillet shows its texts in the language of your desktop session, here %1. It has English, German, French and Spanish; for another language it shows English. To choose one for Quillet alone, start it with LANGUAGE set, for example LANGUAGE=fr.</source>
        <translation>Quillet muestra sus textos en el idioma de tu sesión de escritorio, aquí %1. Están en inglés, alemán, francés y español; con otro idioma se muestran en inglés. Para elegir uno solo para Quillet, ábrelo con LANGUAGE definido, por ejemplo LANGUAGE=fr.</translation>
    </message>
</context>
<context>
    <name>quillet::GuidesSettingsView</name>
    <message>
        <source>Create a Supabase project</source>
        <translation>Crear un proyecto de Supabase</translation>
    </message>
    <message>
        <source>Configure this app</source>
        <translation>Configurar esta aplicación</translation>
    </message>
    <message>
        <source>Database schema</source>
        <translation>Esquema de la base de datos</translation>
    </message>
    <message>
        <source>Storage bucket</source>
        <translation>Bucket de almacenamiento</translation>
    </message>
    <message>
        <source>Create a user &amp; sign in</source>
        <translation>Crear un usuario e iniciar sesión</translation>
    </message>
    <message>
        <source>Set encryption passphrase</source>
        <translation>Establecer la frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>Configuration saved.</source>
        <translation>Configuración guardada.</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Sesión iniciada.</translation>
    </message>
    <message>
        <source>Passphrase configured on this device.</source>
        <translation>Frase de contraseña configurada en este dispositivo.</translation>
    </message>
    <message>
        <source>Sync status shows &quot;JWT expired&quot; or session expired</source>
        <translation>El estado de sincronización muestra «JWT expired» o una sesión caducada</translation>
    </message>
    <message>
        <source>Your sign-in session timed out. Sign out under Account, then sign in again.</source>
        <translation>Tu sesión ha caducado. Cierra la sesión en Cuenta y vuelve a iniciarla.</translation>
    </message>
    <message>
        <source>Sync status shows an auth error</source>
        <translation>El estado de sincronización muestra un error de autenticación</translation>
    </message>
    <message>
        <source>Wrong email/password, or Project URL and publishable key do not match your Supabase project.</source>
        <translation>Correo o contraseña incorrectos, o la URL del proyecto y la clave pública no corresponden a tu proyecto de Supabase.</translation>
    </message>
    <message>
        <source>Clips do not appear on other devices</source>
        <translation>Los elementos no aparecen en otros dispositivos</translation>
    </message>
    <message>
        <source>Realtime is not enabled on clips, or devices use different encryption passphrases.</source>
        <translation>Realtime no está activado en clips, o los dispositivos usan frases de contraseña de cifrado distintas.</translation>
    </message>
    <message>
        <source>Image sync fails with a row-level security error</source>
        <translation>La sincronización de imágenes falla con un error de seguridad a nivel de fila (RLS)</translation>
    </message>
    <message>
        <source>Run Step 4: create the clipboard-blobs bucket and all four storage policies.</source>
        <translation>Haz el paso 4: crea el bucket clipboard-blobs y las cuatro políticas de almacenamiento.</translation>
    </message>
    <message>
        <source>Permission denied when inserting clips</source>
        <translation>«Permission denied» al insertar elementos</translation>
    </message>
    <message>
        <source>Database RLS policies were not applied, or you are not signed in.</source>
        <translation>No se han aplicado las políticas RLS de la base de datos, o no has iniciado sesión.</translation>
    </message>
    <message>
        <source>Storage 403 on image overwrite</source>
        <translation>Error de almacenamiento 403 al sobrescribir una imagen</translation>
    </message>
    <message>
        <source>Storage needs select and update policies, not just insert (required for upsert).</source>
        <translation>El almacenamiento necesita políticas select y update, no solo insert (necesario para upsert).</translation>
    </message>
    <message>
        <source>Sync status shows &quot;permission denied for table clips&quot;</source>
        <translation>El estado de sincronización muestra «permission denied for table clips»</translation>
    </message>
    <message>
        <source>The project does not expose new tables to the API by itself. Run the grant line of Step 3 (or the whole schema SQL again): grant select, insert, update, delete on table public.clips, public.devices to authenticated;</source>
        <translation>El proyecto no expone por sí solo las tablas nuevas a la API. Ejecuta la línea grant del paso 3 (o todo el SQL del esquema de nuevo): grant select, insert, update, delete on table public.clips, public.devices to authenticated;</translation>
    </message>
    <message>
        <source>Deletions or pins don&apos;t sync, or sync says &quot;the project was set up for an earlier version&quot;</source>
        <translation>Las eliminaciones o los elementos fijados no se sincronizan, o la sincronización dice «the project was set up for an earlier version»</translation>
    </message>
    <message>
        <source>Run the setup SQL again (Copy all setup SQL, then run it in the SQL editor). It adds the erased_at column, the clip_horizons, boards and workspaces tables and the triggers that keep deletions and the newer change, and leaves your data as it is.</source>
        <translation>Vuelve a ejecutar el SQL de configuración (Copiar todo el SQL de configuración y ejecútalo en el editor SQL). Añade la columna erased_at, las tablas clip_horizons, boards y workspaces y los disparadores que conservan las eliminaciones y el cambio más reciente, y deja tus datos como están.</translation>
    </message>
    <message>
        <source>Image sync says an image is larger than the project&apos;s upload limit</source>
        <translation>La sincronización de imágenes dice que una imagen supera el límite de subida del proyecto</translation>
    </message>
    <message>
        <source>The entry syncs without its image. Raise the upload size limit under Storage → Settings (50 MB on the free plan) to sync such images.</source>
        <translation>El elemento se sincroniza sin su imagen. Sube el límite de tamaño de subida en Storage → Settings (50 MB en el plan gratuito) para sincronizar esas imágenes.</translation>
    </message>
    <message>
        <source>Enable multi-device sync with the Supabase backend under General settings to see setup guides.</source>
        <translation>Activa la sincronización entre dispositivos con el servicio Supabase en los ajustes Generales para ver las guías de configuración.</translation>
    </message>
    <message>
        <source>Sign in at %1 and create a project. Then copy your Project URL (Project Settings → Data API) and the publishable key (Project Settings → API Keys → &quot;Publishable key&quot;; the legacy anon key also works).</source>
        <translation>Inicia sesión en %1 y crea un proyecto. Después copia la URL de tu proyecto (Project Settings → Data API) y la clave pública (Project Settings → API Keys → «Publishable key»; la antigua clave anon también sirve).</translation>
    </message>
    <message>
        <source>Open Supabase</source>
        <translation>Abrir Supabase</translation>
    </message>
    <message>
        <source>API settings</source>
        <translation>Ajustes de la API</translation>
    </message>
    <message>
        <source>Paste your Project URL and publishable key in General settings, then click Save configuration. Never use a secret key: Quillet refuses it.</source>
        <translation>Pega la URL de tu proyecto y la clave pública en los ajustes Generales y haz clic en Guardar la configuración. No uses nunca una clave secreta: Quillet la rechaza.</translation>
    </message>
    <message>
        <source>Go to General settings</source>
        <translation>Ir a Generales</translation>
    </message>
    <message>
        <source>In Supabase, open SQL → New query, paste the SQL below, and run it. This creates the clips, devices and boards tables with row-level security and grants them to signed-in users, the erased_at column, the clip_horizons table and the triggers that keep deleted entries and boards deleted and the newer change of each, and adds boards to realtime; running it again is safe and leaves your data as it is.</source>
        <translation>En Supabase, abre SQL → New query, pega el SQL de abajo y ejecútalo. Crea las tablas clips, devices y boards con seguridad a nivel de fila y se las concede a los usuarios con sesión iniciada, la columna erased_at, la tabla clip_horizons y los disparadores que mantienen eliminados los elementos y tableros eliminados y conservan el cambio más reciente de cada uno, y añade boards a Realtime; volver a ejecutarlo es seguro y deja tus datos como están.</translation>
    </message>
    <message>
        <source>Open SQL editor</source>
        <translation>Abrir el editor SQL</translation>
    </message>
    <message>
        <source>Copy schema SQL</source>
        <translation>Copiar el SQL del esquema</translation>
    </message>
    <message>
        <source>Enable realtime on the clips table so devices receive live updates. Either open Database → Replication and enable clips under supabase_realtime, or run:</source>
        <translation>Activa Realtime en la tabla clips para que los dispositivos reciban los cambios al momento. Abre Database → Replication y activa clips en supabase_realtime, o ejecuta:</translation>
    </message>
    <message>
        <source>Open Replication</source>
        <translation>Abrir Replication</translation>
    </message>
    <message>
        <source>Copy realtime SQL</source>
        <translation>Copiar el SQL de Realtime</translation>
    </message>
    <message>
        <source>Then run the workspace SQL: its workspaces table keeps how every device derives the encryption key from your passphrase (Argon2id under a random salt). Without it the key stays passphrase-only.</source>
        <translation>Después ejecuta el SQL del espacio de trabajo: su tabla workspaces guarda cómo cada dispositivo deriva la clave de cifrado de tu frase de contraseña (Argon2id con una sal aleatoria). Sin ella, la clave se deriva solo de la frase de contraseña.</translation>
    </message>
    <message>
        <source>Copy workspace SQL</source>
        <translation>Copiar el SQL del espacio de trabajo</translation>
    </message>
    <message>
        <source>Create a private clipboard-blobs bucket and storage policies so encrypted image blobs sync. Text-only sync works without this step.</source>
        <translation>Crea un bucket privado clipboard-blobs y políticas de almacenamiento para que las imágenes cifradas se sincronicen. La sincronización solo de texto funciona sin este paso.</translation>
    </message>
    <message>
        <source>Copy bucket SQL</source>
        <translation>Copiar el SQL del bucket</translation>
    </message>
    <message>
        <source>Copy storage policies</source>
        <translation>Copiar las políticas de almacenamiento</translation>
    </message>
    <message>
        <source>In Supabase, open Authentication → Users, add a user with email and password, then sign in under General settings with those credentials.</source>
        <translation>En Supabase, abre Authentication → Users, añade un usuario con correo y contraseña y luego inicia sesión en los ajustes Generales con esos datos.</translation>
    </message>
    <message>
        <source>Open Authentication</source>
        <translation>Abrir Authentication</translation>
    </message>
    <message>
        <source>Use the same encryption passphrase on every synced device under Settings → Privacy. Without it, other devices cannot decrypt your clips.</source>
        <translation>Usa la misma frase de contraseña de cifrado en todos los dispositivos sincronizados, en Ajustes → Privacidad. Sin ella, los demás dispositivos no pueden descifrar tus elementos.</translation>
    </message>
    <message>
        <source>Go to Privacy settings</source>
        <translation>Ir a Privacidad</translation>
    </message>
    <message>
        <source>Step %1: %2</source>
        <translation>Paso %1: %2</translation>
    </message>
    <message>
        <source>Supabase setup guide</source>
        <translation>Guía de configuración de Supabase</translation>
    </message>
    <message>
        <source>Clip content is encrypted on this device before upload. Supabase only stores ciphertext.</source>
        <translation>El contenido de los elementos se cifra en este dispositivo antes de subirlo. Supabase solo guarda texto cifrado.</translation>
    </message>
    <message>
        <source>Stuck? Let AI walk you through setup</source>
        <translation>¿Atascado? Deja que una IA te guíe en la configuración</translation>
    </message>
    <message>
        <source>Copy a ready-made prompt with your progress and all SQL. Paste it into ChatGPT, Claude, or any assistant.</source>
        <translation>Copia una petición lista con tu progreso y todo el SQL. Pégala en ChatGPT, Claude o cualquier asistente.</translation>
    </message>
    <message>
        <source>Copy AI setup prompt</source>
        <translation>Copiar la petición para la IA</translation>
    </message>
    <message>
        <source>Preview prompt</source>
        <translation>Ver la petición</translation>
    </message>
    <message>
        <source>Copy all setup SQL</source>
        <translation>Copiar todo el SQL de configuración</translation>
    </message>
    <message>
        <source>? Troubleshooting</source>
        <translation>? Solución de problemas</translation>
    </message>
    <message>
        <source>AI setup prompt</source>
        <translation>Petición de configuración para la IA</translation>
    </message>
    <message>
        <source>Copy this prompt into ChatGPT, Claude, or another assistant. It includes your progress and all SQL needed for Supabase.</source>
        <translation>Copia esta petición en ChatGPT, Claude u otro asistente. Incluye tu progreso y todo el SQL necesario para Supabase.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Copiar la petición</translation>
    </message>
</context>
<context>
    <name>quillet::HotkeyRecorder</name>
    <message>
        <source>Shortcut recorder</source>
        <translation>Grabador de atajos</translation>
    </message>
</context>
<context>
    <name>quillet::OverlayEmptyState</name>
    <message>
        <source>Loading your clipboard history…</source>
        <translation>Cargando tu historial del portapapeles…</translation>
    </message>
    <message>
        <source>No clips match your search</source>
        <translation>Ningún elemento coincide con tu búsqueda</translation>
    </message>
    <message>
        <source>Copy something to get started</source>
        <translation>Copia algo para empezar</translation>
    </message>
    <message>
        <source>No pinned clips in this board</source>
        <translation>No hay elementos fijados en este tablero</translation>
    </message>
    <message>
        <source>Your clipboard history cannot be saved right now (%1). New copies are kept and saved once it can be.</source>
        <translation>Tu historial del portapapeles no se puede guardar ahora mismo (%1). Las copias nuevas se conservan y se guardan en cuanto se pueda.</translation>
    </message>
</context>
<context>
    <name>quillet::PassphraseStrength</name>
    <message>
        <source>Weak — easy to guess. Anyone with a copy of your synced data could find it. Use four or more random words.</source>
        <translation>Débil: fácil de adivinar. Cualquiera con una copia de tus datos sincronizados podría descubrirla. Usa cuatro o más palabras al azar.</translation>
    </message>
    <message>
        <source>Fair — it could be guessed with effort. A few more random words make it strong.</source>
        <translation>Aceptable: se podría adivinar con esfuerzo. Unas cuantas palabras al azar más la hacen segura.</translation>
    </message>
    <message>
        <source>Good — hard to guess.</source>
        <translation>Buena: difícil de adivinar.</translation>
    </message>
    <message>
        <source>Strong — very hard to guess.</source>
        <translation>Muy segura: muy difícil de adivinar.</translation>
    </message>
</context>
<context>
    <name>quillet::PasteSettingsGroup</name>
    <message>
        <source>Paste into the active window</source>
        <translation>Pegar en la ventana activa</translation>
    </message>
    <message>
        <source>Always paste as plain text</source>
        <translation>Pegar siempre como texto sin formato</translation>
    </message>
    <message>
        <source>A formatted text goes back as its text alone. Shift+Enter does this for one entry.</source>
        <translation>Un texto con formato se devuelve solo como texto. Mayús+Intro lo hace para un único elemento.</translation>
    </message>
    <message>
        <source>Terminal keys</source>
        <translation>Teclas de los terminales</translation>
    </message>
    <message>
        <source>One window class a line; these take Ctrl+Shift+V. Add &quot;= shift+insert&quot; to a class that takes Shift+Insert instead.</source>
        <translation>Una clase de ventana por línea; estas reciben Ctrl+Mayús+V. Añade «= shift+insert» a una clase que espere Mayús+Insert en su lugar.</translation>
    </message>
    <message>
        <source>Could not change &quot;Paste into the active window&quot;: </source>
        <translation>No se ha podido cambiar «Pegar en la ventana activa»: </translation>
    </message>
    <message>
        <source>Could not change &quot;Always paste as plain text&quot;: </source>
        <translation>No se ha podido cambiar «Pegar siempre como texto sin formato»: </translation>
    </message>
    <message>
        <source>Could not keep the terminal keys: </source>
        <translation>No se han podido guardar las teclas de los terminales: </translation>
    </message>
    <message>
        <source>Putting an entry back also pastes it where you were typing: Ctrl+V, or the keys the rules below give a window class.</source>
        <translation>Al devolver un elemento, también se pega donde escribías: Ctrl+V, o las teclas que las reglas de abajo asignan a una clase de ventana.</translation>
    </message>
    <message>
        <source>Putting an entry back also pastes it where you were typing, %1: Ctrl+V, or the keys the rules below give a window class.</source>
        <translation>Al devolver un elemento, también se pega donde escribías, %1: Ctrl+V, o las teclas que las reglas de abajo asignan a una clase de ventana.</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformContextMenu</name>
    <message>
        <source>Context menu</source>
        <translation>Menú contextual</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformLabels</name>
    <message>
        <source>Fingerprint</source>
        <translation>Huella digital</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Rostro</translation>
    </message>
    <message>
        <source>Biometrics</source>
        <translation>Biometría</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformSearchField</name>
    <message>
        <source>Search clips...</source>
        <translation>Buscar elementos…</translation>
    </message>
    <message>
        <source>Search clips</source>
        <translation>Buscar elementos</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
</context>
<context>
    <name>quillet::PrivacySettingsView</name>
    <message>
        <source>Encryption passphrase</source>
        <translation>Frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>Enter new passphrase</source>
        <translation>Escribe una frase de contraseña nueva</translation>
    </message>
    <message>
        <source>Confirm passphrase</source>
        <translation>Confirmar la frase de contraseña</translation>
    </message>
    <message>
        <source>Passphrase hint</source>
        <translation>Pista de la frase de contraseña</translation>
    </message>
    <message>
        <source>Optional reminder, e.g. &quot;1Password vault&quot;</source>
        <translation>Recordatorio opcional, p. ej., «bóveda de 1Password»</translation>
    </message>
    <message>
        <source>End-to-end encryption</source>
        <translation>Cifrado de extremo a extremo</translation>
    </message>
    <message>
        <source>Save passphrase</source>
        <translation>Guardar la frase de contraseña</translation>
    </message>
    <message>
        <source>Change passphrase</source>
        <translation>Cambiar la frase de contraseña</translation>
    </message>
    <message>
        <source>Strengthen encryption</source>
        <translation>Reforzar el cifrado</translation>
    </message>
    <message>
        <source>Key protection</source>
        <translation>Protección de la clave</translation>
    </message>
    <message>
        <source>Passphrase protection</source>
        <translation>Protección de la frase de contraseña</translation>
    </message>
    <message>
        <source>Download my data</source>
        <translation>Descargar mis datos</translation>
    </message>
    <message>
        <source>Your synced data</source>
        <translation>Tus datos sincronizados</translation>
    </message>
    <message>
        <source>Biometrics</source>
        <translation>Biometría</translation>
    </message>
    <message>
        <source>Your encryption passphrase is saved on this device. To set a new one, enter it below and tap Change passphrase — this erases all local clipboard history, including pins.</source>
        <translation>Tu frase de contraseña de cifrado está guardada en este dispositivo. Para poner una nueva, escríbela abajo y toca Cambiar la frase de contraseña; esto borra todo el historial local del portapapeles, incluidos los elementos fijados.</translation>
    </message>
    <message>
        <source>Set the same encryption passphrase on every synced device.</source>
        <translation>Pon la misma frase de contraseña de cifrado en todos los dispositivos sincronizados.</translation>
    </message>
    <message>
        <source>Passphrase saved on this device</source>
        <translation>Frase de contraseña guardada en este dispositivo</translation>
    </message>
    <message>
        <source>Passphrase saved — hint: %1</source>
        <translation>Frase de contraseña guardada; pista: %1</translation>
    </message>
    <message>
        <source>New encryption passphrase</source>
        <translation>Nueva frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>Confirm new passphrase</source>
        <translation>Confirmar la nueva frase de contraseña</translation>
    </message>
    <message>
        <source>Save hint</source>
        <translation>Guardar la pista</translation>
    </message>
    <message>
        <source>Strength: %1</source>
        <translation>Seguridad: %1</translation>
    </message>
    <message>
        <source>Your synced history is encrypted with a key made quickly from the passphrase alone: anyone with a copy of your Supabase project could try many passphrases a second. Strengthen encryption to derive the key with Argon2id, which makes every guess slow. Every device of this account then needs this version of Quillet.</source>
        <translation>Tu historial sincronizado se cifra con una clave obtenida rápidamente solo de la frase de contraseña: quien tenga una copia de tu proyecto de Supabase podría probar muchas frases por segundo. Reforzar el cifrado deriva la clave con Argon2id, lo que hace lento cada intento. Después, todos los dispositivos de esta cuenta necesitan esta versión de Quillet.</translation>
    </message>
    <message>
        <source>Strengthening encryption… %1 of %2 records encrypted again. Sync goes on meanwhile; if this device stops, another one of the account finishes it.</source>
        <translation>Reforzando el cifrado… %1 de %2 registros cifrados de nuevo. La sincronización sigue mientras tanto; si este dispositivo se detiene, otro de la cuenta lo termina.</translation>
    </message>
    <message>
        <source>Strong: the key is derived with Argon2id, slow and memory-hard for every guess, under your account&apos;s own random salt.</source>
        <translation>Segura: la clave se deriva con Argon2id, lento y costoso en memoria para cada intento, con la sal aleatoria propia de tu cuenta.</translation>
    </message>
    <message>
        <source>Require %1 to view passphrase</source>
        <translation>Pedir %1 para ver la frase de contraseña</translation>
    </message>
    <message>
        <source>%1 is not set up on this device. Add it in system settings to protect your passphrase.</source>
        <translation>%1 no está configurado en este dispositivo. Añádelo en los ajustes del sistema para proteger tu frase de contraseña.</translation>
    </message>
    <message>
        <source>View passphrase with %1</source>
        <translation>Ver la frase de contraseña con %1</translation>
    </message>
    <message>
        <source>Download a ZIP file with all decrypted clipboard items from your sync backend to your Downloads folder.</source>
        <translation>Descarga un archivo ZIP con todos los elementos descifrados de tu servicio de sincronización en tu carpeta Descargas.</translation>
    </message>
    <message>
        <source>Sign in under General settings and set your encryption passphrase to download synced data.</source>
        <translation>Inicia sesión en los ajustes Generales y pon tu frase de contraseña de cifrado para descargar los datos sincronizados.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Descargando…</translation>
    </message>
    <message>
        <source>Touch the fingerprint reader to %1…</source>
        <translation>Toca el lector de huellas para %1…</translation>
    </message>
    <message>
        <source>Authenticate with %1 to %2…</source>
        <translation>Autentícate con %1 para %2…</translation>
    </message>
    <message>
        <source>Authenticate with %1 to %2</source>
        <translation>Autentícate con %1 para %2</translation>
    </message>
    <message>
        <source>%1 authentication failed or was canceled</source>
        <translation>La autenticación con %1 ha fallado o se ha cancelado</translation>
    </message>
    <message>
        <source>Failed to strengthen encryption: %1</source>
        <translation>No se ha podido reforzar el cifrado: %1</translation>
    </message>
    <message>
        <source>change your encryption passphrase</source>
        <translation>cambiar tu frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>Encryption passphrase cannot be empty</source>
        <translation>La frase de contraseña de cifrado no puede estar vacía</translation>
    </message>
    <message>
        <source>Could not save the hint: %1</source>
        <translation>No se ha podido guardar la pista: %1</translation>
    </message>
    <message>
        <source>Use Change passphrase to update your encryption passphrase</source>
        <translation>Usa Cambiar la frase de contraseña para actualizar tu frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>Failed to save passphrase: %1</source>
        <translation>No se ha podido guardar la frase de contraseña: %1</translation>
    </message>
    <message>
        <source>Passphrases do not match</source>
        <translation>Las frases de contraseña no coinciden</translation>
    </message>
    <message>
        <source>Enter a new encryption passphrase</source>
        <translation>Escribe una nueva frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>Change passphrase?</source>
        <translation>¿Cambiar la frase de contraseña?</translation>
    </message>
    <message>
        <source>Changing your encryption passphrase will erase all clipboard history on this device, including pinned clips. This cannot be undone.</source>
        <translation>Cambiar tu frase de contraseña de cifrado borrará todo el historial del portapapeles de este dispositivo, incluidos los elementos fijados. Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Failed to change passphrase: %1</source>
        <translation>No se ha podido cambiar la frase de contraseña: %1</translation>
    </message>
    <message>
        <source>enable passphrase protection</source>
        <translation>activar la protección de la frase de contraseña</translation>
    </message>
    <message>
        <source>Could not save the passphrase protection: %1</source>
        <translation>No se ha podido guardar la protección de la frase de contraseña: %1</translation>
    </message>
    <message>
        <source>view your encryption passphrase</source>
        <translation>ver tu frase de contraseña de cifrado</translation>
    </message>
    <message>
        <source>No stored passphrase found on this device</source>
        <translation>No hay ninguna frase de contraseña guardada en este dispositivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>No folder to write the download to</source>
        <translation>No hay ninguna carpeta en la que guardar la descarga</translation>
    </message>
    <message numerus="yes">
        <source>Downloading… %1 of %n clips</source>
        <translation>
            <numerusform>Descargando… %1 de %n elemento</numerusform>
            <numerusform>Descargando… %1 de %n elementos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Writing %n clips to Downloads…</source>
        <translation>
            <numerusform>Guardando %n elemento en Descargas…</numerusform>
            <numerusform>Guardando %n elementos en Descargas…</numerusform>
        </translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation>Descarga completada</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n clips to Downloads:
%1</source>
        <translation>
            <numerusform>%n elemento guardado en Descargas:
%1</numerusform>
            <numerusform>%n elementos guardados en Descargas:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Download failed: %1</source>
        <translation>Error en la descarga: %1</translation>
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
        <translation>Guardar el texto seleccionado</translation>
    </message>
    <message>
        <source>Text you select with the mouse becomes an entry once the selection is finished, as a copy does. Password managers&apos; selections are never kept.</source>
        <translation>El texto que seleccionas con el ratón se convierte en un elemento al terminar la selección, como una copia. Las selecciones de los gestores de contraseñas nunca se guardan.</translation>
    </message>
    <message>
        <source>Keep the selection and the clipboard in step</source>
        <translation>Mantener a la par la selección y el portapapeles</translation>
    </message>
    <message>
        <source>A finished selection can then be pasted with Ctrl+V, and a copy with a middle click.</source>
        <translation>Así, una selección terminada se puede pegar con Ctrl+V, y una copia con el botón central.</translation>
    </message>
    <message>
        <source>Largest text kept</source>
        <translation>Texto más grande que se guarda</translation>
    </message>
    <message>
        <source>Largest image kept</source>
        <translation>Imagen más grande que se guarda</translation>
    </message>
    <message>
        <source>A larger copy is left on the clipboard but not kept.</source>
        <translation>Una copia más grande se queda en el portapapeles, pero no se guarda.</translation>
    </message>
    <message>
        <source>Selection and size</source>
        <translation>Selección y tamaño</translation>
    </message>
    <message>
        <source>Could not change &quot;Keep selected text&quot;: </source>
        <translation>No se ha podido cambiar «Guardar el texto seleccionado»: </translation>
    </message>
    <message>
        <source>Could not change &quot;Keep the selection and the clipboard in step&quot;: </source>
        <translation>No se ha podido cambiar «Mantener a la par la selección y el portapapeles»: </translation>
    </message>
    <message>
        <source>Could not keep the size limits: </source>
        <translation>No se han podido guardar los límites de tamaño: </translation>
    </message>
</context>
<context>
    <name>quillet::SessionHotkeyRegistrar</name>
    <message>
        <source>Quillet hears it in every window (an X11 key grab).</source>
        <translation>Quillet lo recibe en todas las ventanas (una captura de teclas de X11).</translation>
    </message>
    <message>
        <source>Asking the desktop&apos;s global shortcuts to bind it…</source>
        <translation>Pidiendo a los atajos globales del escritorio que lo asignen…</translation>
    </message>
    <message>
        <source>Bound through the desktop&apos;s global shortcuts, which can also change it in the desktop&apos;s own settings.</source>
        <translation>Asignado mediante los atajos globales del escritorio, que también puedes cambiar en los ajustes del propio escritorio.</translation>
    </message>
    <message>
        <source>Bound through the desktop&apos;s global shortcuts to %1; the desktop&apos;s own settings can change it too.</source>
        <translation>Asignado a %1 mediante los atajos globales del escritorio; los ajustes del propio escritorio también pueden cambiarlo.</translation>
    </message>
    <message>
        <source>The desktop&apos;s global shortcuts did not bind it (%1). Bind the command &quot;quillet toggle&quot; to a key in the desktop&apos;s keyboard settings instead.</source>
        <translation>Los atajos globales del escritorio no lo han asignado (%1). Asigna en su lugar el comando «quillet toggle» a una tecla en los ajustes de teclado del escritorio.</translation>
    </message>
    <message>
        <source>sway lets no program take a global shortcut. Add this line to ~/.config/sway/config and reload sway:
%1</source>
        <translation>sway no deja que ningún programa use un atajo global. Añade esta línea a ~/.config/sway/config y recarga sway:
%1</translation>
    </message>
    <message>
        <source>Hyprland lets no program take a global shortcut. Add this line to ~/.config/hypr/hyprland.conf:
%1</source>
        <translation>Hyprland no deja que ningún programa use un atajo global. Añade esta línea a ~/.config/hypr/hyprland.conf:
%1</translation>
    </message>
    <message>
        <source>This desktop lets no program take a global shortcut. Bind the command &quot;quillet toggle&quot; to a key in its keyboard settings.</source>
        <translation>Este escritorio no deja que ningún programa use un atajo global. Asigna el comando «quillet toggle» a una tecla en sus ajustes de teclado.</translation>
    </message>
</context>
<context>
    <name>quillet::SettingsRows</name>
    <message>
        <source>Section</source>
        <translation>Sección</translation>
    </message>
</context>
<context>
    <name>quillet::SettingsWindow</name>
    <message>
        <source>General</source>
        <translation>Generales</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidad</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Atajos</translation>
    </message>
    <message>
        <source>Guides</source>
        <translation>Guías</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Cerrar los ajustes</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Secciones</translation>
    </message>
</context>
<context>
    <name>quillet::ShortcutsSettingsView</name>
    <message>
        <source>Open clipboard overlay</source>
        <translation>Abrir la barra del portapapeles</translation>
    </message>
    <message>
        <source>Close clipboard overlay</source>
        <translation>Cerrar la barra del portapapeles</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Cerrar la búsqueda</translation>
    </message>
    <message>
        <source>Global shortcuts work anywhere. App shortcuts work while Quillet is open.</source>
        <translation>Los atajos globales funcionan en cualquier sitio. Los atajos de la aplicación funcionan mientras Quillet está abierto.</translation>
    </message>
    <message>
        <source>Press the new shortcut…</source>
        <translation>Pulsa el nuevo atajo…</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambiar</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>Cambiar «%1»</translation>
    </message>
    <message>
        <source>Save shortcut</source>
        <translation>Guardar el atajo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Press a shortcut to record it.</source>
        <translation>Pulsa un atajo para grabarlo.</translation>
    </message>
    <message>
        <source>Use at least one modifier with a regular key.</source>
        <translation>Usa al menos una tecla modificadora con una tecla normal.</translation>
    </message>
    <message>
        <source>That shortcut cannot be used.</source>
        <translation>Ese atajo no se puede usar.</translation>
    </message>
</context>
<context>
    <name>quillet::SqliteHistoryStore</name>
    <message>
        <source>The history database could not be read (%1). It was kept as %2 and a new, empty history was started.</source>
        <translation>No se ha podido leer la base de datos del historial (%1). Se ha conservado como %2 y se ha empezado un historial nuevo y vacío.</translation>
    </message>
    <message numerus="yes">
        <source>The history database could not be read (%1). It was kept as %2; the %n entries that could still be read were saved into a new history.</source>
        <translation>
            <numerusform>No se ha podido leer la base de datos del historial (%1). Se ha conservado como %2; el %n elemento que aún se podía leer se ha guardado en un historial nuevo.</numerusform>
            <numerusform>No se ha podido leer la base de datos del historial (%1). Se ha conservado como %2; los %n elementos que aún se podían leer se han guardado en un historial nuevo.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::StatusAnnouncer</name>
    <message>
        <source>Capture paused %1</source>
        <translation>Captura en pausa %1</translation>
    </message>
    <message>
        <source>Capture resumed</source>
        <translation>Captura reanudada</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Sincronizado</translation>
    </message>
    <message>
        <source>Sync error</source>
        <translation>Error de sincronización</translation>
    </message>
    <message>
        <source>Sync error: %1</source>
        <translation>Error de sincronización: %1</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseApiKey</name>
    <message>
        <source>That is a secret key: it bypasses row-level security and must never be used in an app. Use the publishable key from Project Settings → API Keys (or the legacy anon key).</source>
        <translation>Esa es una clave secreta: se salta la seguridad a nivel de fila y nunca debe usarse en una aplicación. Usa la clave pública de Project Settings → API Keys (o la antigua clave anon).</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseHttp</name>
    <message>
        <source>The sync service at %1 did not answer within %2 s</source>
        <translation>El servicio de sincronización de %1 no ha respondido en %2 s</translation>
    </message>
    <message>
        <source>Could not reach the sync service at %1: %2</source>
        <translation>No se puede conectar con el servicio de sincronización de %1: %2</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseSession</name>
    <message>
        <source>Your Supabase project is paused. Restore it in the Supabase dashboard.</source>
        <translation>Tu proyecto de Supabase está en pausa. Restáuralo en el panel de Supabase.</translation>
    </message>
    <message>
        <source>Your Supabase project is restricted for its usage or billing. See the Supabase dashboard.</source>
        <translation>Tu proyecto de Supabase está restringido por su uso o su facturación. Consulta el panel de Supabase.</translation>
    </message>
    <message>
        <source>Session expired. Sign out and sign in again.</source>
        <translation>La sesión ha caducado. Cierra la sesión y vuelve a iniciarla.</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseSyncBackend</name>
    <message>
        <source>This project keeps no workspace record yet. Run the setup SQL of the guide again in the Supabase SQL editor, then try again.</source>
        <translation>Este proyecto aún no tiene registro de espacio de trabajo. Vuelve a ejecutar el SQL de configuración de la guía en el editor SQL de Supabase y prueba otra vez.</translation>
    </message>
</context>
<context>
    <name>quillet::SyncEngine</name>
    <message numerus="yes">
        <source>%1 — will retry in %n s</source>
        <translation>
            <numerusform>%1 — reintento en %n s</numerusform>
            <numerusform>%1 — reintento en %n s</numerusform>
        </translation>
    </message>
    <message>
        <source>Configure a sync backend in settings</source>
        <translation>Configura un servicio de sincronización en los ajustes</translation>
    </message>
    <message>
        <source>Set an encryption passphrase in Privacy settings</source>
        <translation>Pon una frase de contraseña de cifrado en Privacidad</translation>
    </message>
    <message>
        <source>Retrying…</source>
        <translation>Reintentando…</translation>
    </message>
    <message>
        <source>Sign in to start syncing</source>
        <translation>Inicia sesión para empezar a sincronizar</translation>
    </message>
    <message>
        <source>Session expired. Sign in again.</source>
        <translation>La sesión ha caducado. Vuelve a iniciarla.</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
</context>
<context>
    <name>quillet::SyncQrDialog</name>
    <message>
        <source>Pair mobile device</source>
        <translation>Vincular un dispositivo móvil</translation>
    </message>
    <message>
        <source>Pairing QR code</source>
        <translation>Código QR de vinculación</translation>
    </message>
    <message>
        <source>Scan this code on your phone to use the same sync backend. You still need to sign in and set the encryption passphrase on mobile.</source>
        <translation>Escanea este código con tu teléfono para usar el mismo servicio de sincronización. Aun así, tendrás que iniciar sesión y poner la frase de contraseña de cifrado en el móvil.</translation>
    </message>
    <message>
        <source>Pairing text</source>
        <translation>Texto de vinculación</translation>
    </message>
    <message>
        <source>Copy pairing text</source>
        <translation>Copiar el texto de vinculación</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>quillet::SyncStatus</name>
    <message>
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Sincronizado</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Desconectado</translation>
    </message>
</context>
<context>
    <name>quillet::TrayIcon</name>
    <message>
        <source>Show clipboard</source>
        <translation>Mostrar el portapapeles</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ajustes…</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Pausar la captura</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Reanudar la captura</translation>
    </message>
    <message>
        <source>Ignore the next copy</source>
        <translation>Ignorar la próxima copia</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Borrar el historial…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Quillet — capture paused %1</source>
        <translation>Quillet: captura en pausa %1</translation>
    </message>
    <message>
        <source>Resume capture (paused %1)</source>
        <translation>Reanudar la captura (en pausa %1)</translation>
    </message>
</context>
<context>
    <name>quillet::VirtualKeyboardSender</name>
    <message>
        <source>through the compositor&apos;s virtual keyboard</source>
        <translation>mediante el teclado virtual del compositor</translation>
    </message>
</context>
<context>
    <name>quillet::WaylandActiveWindowPaster</name>
    <message>
        <source>GNOME does not let programs type into others, so entries are only put on the clipboard.</source>
        <translation>GNOME no deja que los programas escriban en otros, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
    <message>
        <source>This Wayland desktop does not let programs type into others, so entries are only put on the clipboard.</source>
        <translation>Este escritorio Wayland no deja que los programas escriban en otros, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
    <message>
        <source>Quillet could not reach the Wayland compositor, so entries are only put on the clipboard.</source>
        <translation>Quillet no ha podido conectar con el compositor Wayland, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
    <message>
        <source>The connection to the Wayland compositor was lost, so entries are only put on the clipboard.</source>
        <translation>Se ha perdido la conexión con el compositor Wayland, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
    <message>
        <source>KDE Plasma&apos;s Wayland session does not let Quillet type into other programs yet, so entries are only put on the clipboard.</source>
        <translation>La sesión Wayland de KDE Plasma todavía no deja que Quillet escriba en otros programas, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
</context>
<context>
    <name>quillet::X11ActiveWindowPaster</name>
    <message>
        <source>Quillet does not type into other programs on a Wayland desktop yet, so entries are only put on the clipboard.</source>
        <translation>Quillet todavía no escribe en otros programas en un escritorio Wayland, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
    <message>
        <source>Pasting needs an X11 desktop, so entries are only put on the clipboard.</source>
        <translation>Para pegar hace falta un escritorio X11, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
    <message>
        <source>The X server lacks the XTest extension, so entries are only put on the clipboard.</source>
        <translation>Al servidor X le falta la extensión XTest, así que los elementos solo se ponen en el portapapeles.</translation>
    </message>
</context>
</TS>
