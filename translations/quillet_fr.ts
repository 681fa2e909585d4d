<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>quillet::ActiveWindowPasteService</name>
    <message>
        <source>No other window was active when the strip opened, so the entry was only put on the clipboard.</source>
        <translation>Aucune autre fenêtre n’était active à l’ouverture du bandeau&#xa0;: l’élément a seulement été placé dans le presse-papiers.</translation>
    </message>
    <message>
        <source>The window you were typing in closed, so the entry was only put on the clipboard.</source>
        <translation>La fenêtre dans laquelle vous écriviez a été fermée&#xa0;: l’élément a seulement été placé dans le presse-papiers.</translation>
    </message>
    <message>
        <source>The window you were typing in did not take the keyboard back, so the entry was only put on the clipboard.</source>
        <translation>La fenêtre dans laquelle vous écriviez n’a pas repris le clavier&#xa0;: l’élément a seulement été placé dans le presse-papiers.</translation>
    </message>
</context>
<context>
    <name>quillet::AppShell</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Fermer les paramètres</translation>
    </message>
</context>
<context>
    <name>quillet::BoardDialogs</name>
    <message>
        <source>New Board</source>
        <translation>Nouveau tableau</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Board name</source>
        <translation>Nom du tableau</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Pin to board</source>
        <translation>Épingler à un tableau</translation>
    </message>
    <message>
        <source>Delete board?</source>
        <translation>Supprimer le tableau&#xa0;?</translation>
    </message>
    <message>
        <source>Delete “%1” and move its clips back to history?</source>
        <translation>Supprimer «&#xa0;%1&#xa0;» et remettre ses éléments dans l’historique&#xa0;?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>quillet::CaptureControl</name>
    <message>
        <source>until you resume</source>
        <translation>jusqu’à ce que vous repreniez</translation>
    </message>
    <message>
        <source>until %1</source>
        <translation>jusqu’à %1</translation>
    </message>
    <message>
        <source>until tomorrow</source>
        <translation>jusqu’à demain</translation>
    </message>
    <message>
        <source>until tomorrow %1</source>
        <translation>jusqu’à demain %1</translation>
    </message>
    <message>
        <source>until %1 %2</source>
        <translation>jusqu’au %1 %2</translation>
    </message>
    <message>
        <source>For 15 minutes</source>
        <translation>Pendant 15 minutes</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>Pendant 1 heure</translation>
    </message>
    <message>
        <source>Until tomorrow</source>
        <translation>Jusqu’à demain</translation>
    </message>
    <message>
        <source>Until I resume</source>
        <translation>Jusqu’à ce que je reprenne</translation>
    </message>
    <message>
        <source>Pause for 15 minutes</source>
        <translation>Suspendre pendant 15 minutes</translation>
    </message>
    <message>
        <source>Pause for 1 hour</source>
        <translation>Suspendre pendant 1 heure</translation>
    </message>
    <message>
        <source>Pause until tomorrow</source>
        <translation>Suspendre jusqu’à demain</translation>
    </message>
    <message>
        <source>Pause until I resume</source>
        <translation>Suspendre jusqu’à ce que je reprenne</translation>
    </message>
</context>
<context>
    <name>quillet::CaptureSettingsGroup</name>
    <message>
        <source>Pause…</source>
        <translation>Suspendre…</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Suspendre la capture</translation>
    </message>
    <message>
        <source>Ignore the next copy</source>
        <translation>Ignorer la prochaine copie</translation>
    </message>
    <message>
        <source>Delete the entries that are not pinned, or everything with the pins and boards. Their pictures are deleted too.</source>
        <translation>Supprime les éléments non épinglés, ou tout, y compris les éléments épinglés et les tableaux. Leurs images sont supprimées aussi.</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Effacer l’historique…</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Effacer l’historique</translation>
    </message>
    <message>
        <source>What Quillet keeps</source>
        <translation>Ce que Quillet conserve</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Application to add</source>
        <translation>Application à ajouter</translation>
    </message>
    <message>
        <source>Window class or app id, or pick one you copied from</source>
        <translation>Classe de fenêtre ou identifiant d’application, ou choisissez-en une d’où vous avez copié</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add application</source>
        <translation>Ajouter l’application</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove application</source>
        <translation>Retirer l’application</translation>
    </message>
    <message>
        <source>Keep copies only from the listed applications</source>
        <translation>Ne conserver que les copies des applications listées</translation>
    </message>
    <message>
        <source>Could not change which applications are listened to: </source>
        <translation>Impossible de modifier les applications suivies&#xa0;: </translation>
    </message>
    <message>
        <source>Ignored applications</source>
        <translation>Applications ignorées</translation>
    </message>
    <message>
        <source>Capture is paused %1.</source>
        <translation>La capture est suspendue %1.</translation>
    </message>
    <message>
        <source>Quillet keeps what you copy.</source>
        <translation>Quillet conserve ce que vous copiez.</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Reprendre la capture</translation>
    </message>
    <message>
        <source>Only copies made in these applications are kept. Each is named by its window class (X11) or app id (Wayland); case does not matter.</source>
        <translation>Seules les copies faites dans ces applications sont conservées. Chacune est désignée par sa classe de fenêtre (X11) ou son identifiant d’application (Wayland)&#xa0;; la casse est sans importance.</translation>
    </message>
    <message>
        <source>Copies made in these applications are never kept or synced: nothing of them is written. Each is named by its window class (X11) or app id (Wayland); case does not matter.</source>
        <translation>Les copies faites dans ces applications ne sont jamais conservées ni synchronisées&#xa0;: rien n’en est écrit. Chacune est désignée par sa classe de fenêtre (X11) ou son identifiant d’application (Wayland)&#xa0;; la casse est sans importance.</translation>
    </message>
    <message>
        <source>Could not add the application: </source>
        <translation>Impossible d’ajouter l’application&#xa0;: </translation>
    </message>
    <message>
        <source>Could not remove the application: </source>
        <translation>Impossible de retirer l’application&#xa0;: </translation>
    </message>
    <message>
        <source>Could not clear the history: </source>
        <translation>Impossible d’effacer l’historique&#xa0;: </translation>
    </message>
    <message>
        <source>Could not resume the capture: </source>
        <translation>Impossible de reprendre la capture&#xa0;: </translation>
    </message>
    <message>
        <source>Could not pause the capture: </source>
        <translation>Impossible de suspendre la capture&#xa0;: </translation>
    </message>
</context>
<context>
    <name>quillet::CategoryBar</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
    <message>
        <source>Add board</source>
        <translation>Ajouter un tableau</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Fermer la recherche</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Suspendre la capture</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>En pause %1</translation>
    </message>
    <message>
        <source>Capture is paused %1: click to resume (Ctrl+P)</source>
        <translation>La capture est suspendue %1&#xa0;: cliquez pour reprendre (Ctrl+P)</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Reprendre la capture</translation>
    </message>
    <message>
        <source>Pause capture (Ctrl+P)</source>
        <translation>Suspendre la capture (Ctrl+P)</translation>
    </message>
    <message>
        <source>Edit board</source>
        <translation>Modifier le tableau</translation>
    </message>
    <message>
        <source>Delete board</source>
        <translation>Supprimer le tableau</translation>
    </message>
</context>
<context>
    <name>quillet::CategoryChip</name>
    <message>
        <source>%1, selected</source>
        <translation>%1, sélectionné</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Catégorie</translation>
    </message>
    <message>
        <source>Board</source>
        <translation>Tableau</translation>
    </message>
</context>
<context>
    <name>quillet::ClearHistoryDialog</name>
    <message>
        <source>Clear clipboard history?</source>
        <translation>Effacer l’historique du presse-papiers&#xa0;?</translation>
    </message>
    <message>
        <source>Clear history deletes every entry that is not pinned to a board. Clear everything also deletes the pinned entries and the boards. Their pictures go too. This cannot be undone.</source>
        <translation>«&#xa0;Effacer l’historique&#xa0;» supprime chaque élément qui n’est pas épinglé à un tableau. «&#xa0;Tout effacer&#xa0;» supprime aussi les éléments épinglés et les tableaux. Leurs images disparaissent aussi. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Clear everything</source>
        <translation>Tout effacer</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Effacer l’historique</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardCardDelegate</name>
    <message>
        <source>Formatted</source>
        <translation>Mis en forme</translation>
    </message>
    <message>
        <source>Other device</source>
        <translation>Autre appareil</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Coupé</translation>
    </message>
    <message numerus="yes">
        <source>+%n more</source>
        <translation>
            <numerusform>+%n autre</numerusform>
            <numerusform>+%n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>no longer there</source>
        <translation>n’existe plus</translation>
    </message>
    <message numerus="yes">
        <source>%n no longer there</source>
        <translation>
            <numerusform>%n n’existe plus</numerusform>
            <numerusform>%n n’existent plus</numerusform>
        </translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Sélection</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardCategory</name>
    <message>
        <source>Clipboard History</source>
        <translation>Historique du presse-papiers</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardChannelChoice</name>
    <message>
        <source>This Wayland desktop does not let clipboard managers follow the clipboard, so copies made in Wayland programs may be missed. Copies made in X11 programs are kept.</source>
        <translation>Ce bureau Wayland ne permet pas aux gestionnaires de presse-papiers de suivre le presse-papiers&#xa0;: des copies faites dans des programmes Wayland peuvent manquer. Les copies faites dans des programmes X11 sont conservées.</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItem</name>
    <message>
        <source>just now</source>
        <translation>à l’instant</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes ago</source>
        <translation>
            <numerusform>il y a %n minute</numerusform>
            <numerusform>il y a %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours ago</source>
        <translation>
            <numerusform>il y a %n heure</numerusform>
            <numerusform>il y a %n heures</numerusform>
        </translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>hier</translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>il y a %n jour</numerusform>
            <numerusform>il y a %n jours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemModel</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Lien</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message numerus="yes">
        <source>%Ln characters</source>
        <translation>
            <numerusform>%Ln caractère</numerusform>
            <numerusform>%Ln caractères</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1, %2, pinned</source>
        <translation>De %1, %2, épinglé</translation>
    </message>
    <message>
        <source>From %1, %2</source>
        <translation>De %1, %2</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message numerus="yes">
        <source>%Ln files</source>
        <translation>
            <numerusform>%Ln fichier</numerusform>
            <numerusform>%Ln fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>From the selection</source>
        <translation>Depuis la sélection</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardItemStrip</name>
    <message>
        <source>Clipboard entries</source>
        <translation>Éléments du presse-papiers</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Coller en texte brut</translation>
    </message>
    <message>
        <source>Pin to board</source>
        <translation>Épingler à un tableau</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Désépingler</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Put back</source>
        <translation>Remettre</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardOverlay</name>
    <message>
        <source>Clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>Edit Board</source>
        <translation>Modifier le tableau</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>quillet::ClipboardPreview</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>formatted, shown as plain text</source>
        <translation>mis en forme, affiché en texte brut</translation>
    </message>
    <message>
        <source>Previewed text</source>
        <translation>Texte en aperçu</translation>
    </message>
    <message>
        <source>Previewed address</source>
        <translation>Adresse en aperçu</translation>
    </message>
    <message>
        <source>Copied %1 (%2) from %3</source>
        <translation>Copié %1 (%2) depuis %3</translation>
    </message>
    <message>
        <source>changed %1</source>
        <translation>modifié le %1</translation>
    </message>
    <message>
        <source>The picture is not on this device.</source>
        <translation>L’image n’est pas sur cet appareil.</translation>
    </message>
    <message>
        <source>%1 × %2 pixels</source>
        <translation>%1 × %2 pixels</translation>
    </message>
    <message>
        <source>shown at %1%</source>
        <translation>affiché à %1 %</translation>
    </message>
    <message>
        <source>from another device, names only</source>
        <translation>d’un autre appareil, noms seulement</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>coupés</translation>
    </message>
    <message>
        <source>Previewed files</source>
        <translation>Fichiers en aperçu</translation>
    </message>
</context>
<context>
    <name>quillet::ColorPicker</name>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
</context>
<context>
    <name>quillet::CryptoService</name>
    <message>
        <source>Could not decrypt (wrong passphrase or damaged data)</source>
        <translation>Déchiffrement impossible (phrase secrète erronée ou données endommagées)</translation>
    </message>
</context>
<context>
    <name>quillet::DesktopApp</name>
    <message>
        <source>Quillet history</source>
        <translation>Historique Quillet</translation>
    </message>
    <message>
        <source>Quillet clipboard</source>
        <translation>Presse-papiers Quillet</translation>
    </message>
    <message>
        <source>Your clipboard history cannot be saved (%1). Quillet keeps this session&apos;s copies and saves them as soon as it can.</source>
        <translation>Votre historique du presse-papiers ne peut pas être enregistré (%1). Quillet garde les copies de cette session et les enregistre dès que possible.</translation>
    </message>
</context>
<context>
    <name>quillet::GeneralSettingsView</name>
    <message>
        <source>Start at login</source>
        <translation>Lancer à l’ouverture de session</translation>
    </message>
    <message>
        <source>Could not turn on start at login: </source>
        <translation>Impossible d’activer le lancement à l’ouverture de session&#xa0;: </translation>
    </message>
    <message>
        <source>Could not turn off start at login: </source>
        <translation>Impossible de désactiver le lancement à l’ouverture de session&#xa0;: </translation>
    </message>
    <message>
        <source>Multi-device sync</source>
        <translation>Synchronisation entre appareils</translation>
    </message>
    <message>
        <source>Could not save the sync setting: </source>
        <translation>Impossible d’enregistrer le réglage de synchronisation&#xa0;: </translation>
    </message>
    <message>
        <source>Backend</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Self-hosted (coming soon)</source>
        <translation>Auto-hébergé (bientôt disponible)</translation>
    </message>
    <message>
        <source>Could not save the backend: </source>
        <translation>Impossible d’enregistrer le service&#xa0;: </translation>
    </message>
    <message>
        <source>Project URL</source>
        <translation>URL du projet</translation>
    </message>
    <message>
        <source>Publishable key</source>
        <translation>Clé publique</translation>
    </message>
    <message>
        <source>sb_publishable_… (or the legacy anon key)</source>
        <translation>sb_publishable_… (ou l’ancienne clé anon)</translation>
    </message>
    <message>
        <source>Supabase Project</source>
        <translation>Projet Supabase</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Enregistrer la configuration</translation>
    </message>
    <message>
        <source>Pairing text from another device</source>
        <translation>Texte d’appairage d’un autre appareil</translation>
    </message>
    <message>
        <source>Use pairing text</source>
        <translation>Utiliser le texte d’appairage</translation>
    </message>
    <message>
        <source>Show pairing QR code</source>
        <translation>Afficher le code QR d’appairage</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Sign out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Keep history</source>
        <translation>Conserver l’historique</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>Semaine</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mois</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Forever</source>
        <translation>Toujours</translation>
    </message>
    <message>
        <source>Keep History</source>
        <translation>Conservation de l’historique</translation>
    </message>
    <message numerus="yes">
        <source>%n copies waiting to sync</source>
        <translation>
            <numerusform>%n copie en attente de synchronisation</numerusform>
            <numerusform>%n copies en attente de synchronisation</numerusform>
        </translation>
    </message>
    <message>
        <source>Signed in</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Signed in as %1</source>
        <translation>Connecté en tant que %1</translation>
    </message>
    <message numerus="yes">
        <source>%n connected devices</source>
        <translation>
            <numerusform>%n appareil connecté</numerusform>
            <numerusform>%n appareils connectés</numerusform>
        </translation>
    </message>
    <message>
        <source>No other devices registered yet.</source>
        <translation>Aucun autre appareil enregistré pour l’instant.</translation>
    </message>
    <message>
        <source>Device list appears after sync connects.</source>
        <translation>La liste des appareils apparaît une fois la synchronisation connectée.</translation>
    </message>
    <message>
        <source>%1 · This device</source>
        <translation>%1 · Cet appareil</translation>
    </message>
    <message>
        <source>Supabase URL and publishable key are required.</source>
        <translation>L’URL Supabase et la clé publique sont obligatoires.</translation>
    </message>
    <message>
        <source>Enter a valid Supabase project URL.</source>
        <translation>Saisissez une URL de projet Supabase valide.</translation>
    </message>
    <message>
        <source>Sign in failed: %1</source>
        <translation>Échec de la connexion&#xa0;: %1</translation>
    </message>
    <message>
        <source>That is not a pairing text. Copy it from &quot;Show pairing QR code&quot; on the other device.</source>
        <translation>Ce n’est pas un texte d’appairage. Copiez-le depuis «&#xa0;Afficher le code QR d’appairage&#xa0;» sur l’autre appareil.</translation>
    </message>
    <message numerus="yes">
        <source>%n clips</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>this device and your other synced devices</source>
        <translation>cet appareil et vos autres appareils synchronisés</translation>
    </message>
    <message>
        <source>this device</source>
        <translation>cet appareil</translation>
    </message>
    <message>
        <source>a day</source>
        <translation>un jour</translation>
    </message>
    <message>
        <source>a week</source>
        <translation>une semaine</translation>
    </message>
    <message>
        <source>a month</source>
        <translation>un mois</translation>
    </message>
    <message>
        <source>a year</source>
        <translation>un an</translation>
    </message>
    <message>
        <source>Delete older clips?</source>
        <translation>Supprimer les éléments plus anciens&#xa0;?</translation>
    </message>
    <message>
        <source>Keeping history for %1 deletes %2 older than that from %3. Pinned clips are kept. This cannot be undone.</source>
        <translation>Conserver l’historique pendant %1 supprime de %3 %2 dépassant cette durée. Les éléments épinglés sont conservés. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n clips</source>
        <translation>
            <numerusform>Supprimer %n élément</numerusform>
            <numerusform>Supprimer %n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>Could not save how long history is kept: </source>
        <translation>Impossible d’enregistrer la durée de conservation de l’historique&#xa0;: </translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Quillet shows its texts in the language of your desktop session, here %1. It has English, German, French and Spanish; for another language it shows English. To choose one for Quillet alone, start it with LANGUAGE set, for example LANGUAGE=fr.</source>
        <translation>Quillet affiche ses textes dans la langue de votre session de bureau, ici %1. Ils existent en anglais, allemand, français et espagnol&#xa0;; pour une autre langue, Quillet s’affiche en anglais. Pour choisir l’une d’elles pour Quillet seul, lancez-le avec LANGUAGE défini, par exemple LANGUAGE=de.</translation>
    </message>
</context>
<context>
    <name>quillet::GuidesSettingsView</name>
    <message>
        <source>Create a Supabase project</source>
        <translation>Créer un projet Supabase</translation>
    </message>
    <message>
        <source>Configure this app</source>
        <translation>Configurer cette application</translation>
    </message>
    <message>
        <source>Database schema</source>
        <translation>Schéma de la base de données</translation>
    </message>
    <message>
        <source>Storage bucket</source>
        <translation>Bucket de stockage</translation>
    </message>
    <message>
        <source>Create a user &amp; sign in</source>
        <translation>Créer un utilisateur et se connecter</translation>
    </message>
    <message>
        <source>Set encryption passphrase</source>
        <translation>Définir la phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>Configuration saved.</source>
        <translation>Configuration enregistrée.</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Connecté.</translation>
    </message>
    <message>
        <source>Passphrase configured on this device.</source>
        <translation>Phrase secrète configurée sur cet appareil.</translation>
    </message>
    <message>
        <source>Sync status shows &quot;JWT expired&quot; or session expired</source>
        <translation>L’état de synchronisation indique «&#xa0;JWT expired&#xa0;» ou une session expirée</translation>
    </message>
    <message>
        <source>Your sign-in session timed out. Sign out under Account, then sign in again.</source>
        <translation>Votre session a expiré. Déconnectez-vous sous Compte, puis reconnectez-vous.</translation>
    </message>
    <message>
        <source>Sync status shows an auth error</source>
        <translation>L’état de synchronisation indique une erreur d’authentification</translation>
    </message>
    <message>
        <source>Wrong email/password, or Project URL and publishable key do not match your Supabase project.</source>
        <translation>E-mail ou mot de passe erroné, ou l’URL du projet et la clé publique ne correspondent pas à votre projet Supabase.</translation>
    </message>
    <message>
        <source>Clips do not appear on other devices</source>
        <translation>Les éléments n’apparaissent pas sur les autres appareils</translation>
    </message>
    <message>
        <source>Realtime is not enabled on clips, or devices use different encryption passphrases.</source>
        <translation>Realtime n’est pas activé sur clips, ou les appareils utilisent des phrases secrètes de chiffrement différentes.</translation>
    </message>
    <message>
        <source>Image sync fails with a row-level security error</source>
        <translation>La synchronisation des images échoue avec une erreur de sécurité au niveau des lignes (RLS)</translation>
    </message>
    <message>
        <source>Run Step 4: create the clipboard-blobs bucket and all four storage policies.</source>
        <translation>Effectuez l’étape 4&#xa0;: créez le bucket clipboard-blobs et les quatre règles de stockage.</translation>
    </message>
    <message>
        <source>Permission denied when inserting clips</source>
        <translation>«&#xa0;Permission denied&#xa0;» lors de l’insertion d’éléments</translation>
    </message>
    <message>
        <source>Database RLS policies were not applied, or you are not signed in.</source>
        <translation>Les règles RLS de la base de données n’ont pas été appliquées, ou vous n’êtes pas connecté.</translation>
    </message>
    <message>
        <source>Storage 403 on image overwrite</source>
        <translation>Erreur de stockage 403 en remplaçant une image</translation>
    </message>
    <message>
        <source>Storage needs select and update policies, not just insert (required for upsert).</source>
        <translation>Le stockage a besoin de règles select et update, pas seulement insert (nécessaire pour upsert).</translation>
    </message>
    <message>
        <source>Sync status shows &quot;permission denied for table clips&quot;</source>
        <translation>L’état de synchronisation indique «&#xa0;permission denied for table clips&#xa0;»</translation>
    </message>
    <message>
        <source>The project does not expose new tables to the API by itself. Run the grant line of Step 3 (or the whole schema SQL again): grant select, insert, update, delete on table public.clips, public.devices to authenticated;</source>
        <translation>Le projet n’expose pas de lui-même les nouvelles tables à l’API. Exécutez la ligne grant de l’étape 3 (ou à nouveau tout le SQL du schéma)&#xa0;: grant select, insert, update, delete on table public.clips, public.devices to authenticated;</translation>
    </message>
    <message>
        <source>Deletions or pins don&apos;t sync, or sync says &quot;the project was set up for an earlier version&quot;</source>
        <translation>Les suppressions ou les épingles ne se synchronisent pas, ou la synchronisation indique «&#xa0;the project was set up for an earlier version&#xa0;»</translation>
    </message>
    <message>
        <source>Run the setup SQL again (Copy all setup SQL, then run it in the SQL editor). It adds the erased_at column, the clip_horizons, boards and workspaces tables and the triggers that keep deletions and the newer change, and leaves your data as it is.</source>
        <translation>Exécutez à nouveau le SQL de configuration (Copier tout le SQL de configuration, puis exécutez-le dans l’éditeur SQL). Il ajoute la colonne erased_at, les tables clip_horizons, boards et workspaces et les déclencheurs qui préservent les suppressions et la modification la plus récente, sans toucher à vos données.</translation>
    </message>
    <message>
        <source>Image sync says an image is larger than the project&apos;s upload limit</source>
        <translation>La synchronisation des images indique qu’une image dépasse la limite d’envoi du projet</translation>
    </message>
    <message>
        <source>The entry syncs without its image. Raise the upload size limit under Storage → Settings (50 MB on the free plan) to sync such images.</source>
        <translation>L’élément est synchronisé sans son image. Relevez la limite de taille d’envoi sous Storage → Settings (50 Mo avec l’offre gratuite) pour synchroniser ces images.</translation>
    </message>
    <message>
        <source>Enable multi-device sync with the Supabase backend under General settings to see setup guides.</source>
        <translation>Activez la synchronisation entre appareils avec le service Supabase dans les paramètres Général pour voir les guides de configuration.</translation>
    </message>
    <message>
        <source>Sign in at %1 and create a project. Then copy your Project URL (Project Settings → Data API) and the publishable key (Project Settings → API Keys → &quot;Publishable key&quot;; the legacy anon key also works).</source>
        <translation>Connectez-vous sur %1 et créez un projet. Copiez ensuite l’URL de votre projet (Project Settings → Data API) et la clé publique (Project Settings → API Keys → «&#xa0;Publishable key&#xa0;»&#xa0;; l’ancienne clé anon fonctionne aussi).</translation>
    </message>
    <message>
        <source>Open Supabase</source>
        <translation>Ouvrir Supabase</translation>
    </message>
    <message>
        <source>API settings</source>
        <translation>Paramètres de l’API</translation>
    </message>
    <message>
        <source>Paste your Project URL and publishable key in General settings, then click Save configuration. Never use a secret key: Quillet refuses it.</source>
        <translation>Collez l’URL de votre projet et la clé publique dans les paramètres Général, puis cliquez sur Enregistrer la configuration. N’utilisez jamais de clé secrète&#xa0;: Quillet la refuse.</translation>
    </message>
    <message>
        <source>Go to General settings</source>
        <translation>Aller à Général</translation>
    </message>
    <message>
        <source>In Supabase, open SQL → New query, paste the SQL below, and run it. This creates the clips, devices and boards tables with row-level security and grants them to signed-in users, the erased_at column, the clip_horizons table and the triggers that keep deleted entries and boards deleted and the newer change of each, and adds boards to realtime; running it again is safe and leaves your data as it is.</source>
        <translation>Dans Supabase, ouvrez SQL → New query, collez le SQL ci-dessous et exécutez-le. Il crée les tables clips, devices et boards avec la sécurité au niveau des lignes et les accorde aux utilisateurs connectés, la colonne erased_at, la table clip_horizons et les déclencheurs qui gardent supprimés les éléments et tableaux supprimés et conservent la modification la plus récente de chacun, puis ajoute boards au temps réel&#xa0;; l’exécuter à nouveau est sans risque et ne touche pas à vos données.</translation>
    </message>
    <message>
        <source>Open SQL editor</source>
        <translation>Ouvrir l’éditeur SQL</translation>
    </message>
    <message>
        <source>Copy schema SQL</source>
        <translation>Copier le SQL du schéma</translation>
    </message>
    <message>
        <source>Enable realtime on the clips table so devices receive live updates. Either open Database → Replication and enable clips under supabase_realtime, or run:</source>
        <translation>Activez le temps réel sur la table clips pour que les appareils reçoivent les mises à jour en direct. Ouvrez Database → Replication et activez clips sous supabase_realtime, ou exécutez&#xa0;:</translation>
    </message>
    <message>
        <source>Open Replication</source>
        <translation>Ouvrir Replication</translation>
    </message>
    <message>
        <source>Copy realtime SQL</source>
        <translation>Copier le SQL du temps réel</translation>
    </message>
    <message>
        <source>Then run the workspace SQL: its workspaces table keeps how every device derives the encryption key from your passphrase (Argon2id under a random salt). Without it the key stays passphrase-only.</source>
        <translation>Exécutez ensuite le SQL de l’espace de travail&#xa0;: sa table workspaces indique comment chaque appareil dérive la clé de chiffrement de votre phrase secrète (Argon2id avec un sel aléatoire). Sans elle, la clé reste dérivée de la seule phrase secrète.</translation>
    </message>
    <message>
        <source>Copy workspace SQL</source>
        <translation>Copier le SQL de l’espace de travail</translation>
    </message>
    <message>
        <source>Create a private clipboard-blobs bucket and storage policies so encrypted image blobs sync. Text-only sync works without this step.</source>
        <translation>Créez un bucket privé clipboard-blobs et des règles de stockage pour que les images chiffrées se synchronisent. La synchronisation du texte seul fonctionne sans cette étape.</translation>
    </message>
    <message>
        <source>Copy bucket SQL</source>
        <translation>Copier le SQL du bucket</translation>
    </message>
    <message>
        <source>Copy storage policies</source>
        <translation>Copier les règles de stockage</translation>
    </message>
    <message>
        <source>In Supabase, open Authentication → Users, add a user with email and password, then sign in under General settings with those credentials.</source>
        <translation>Dans Supabase, ouvrez Authentication → Users, ajoutez un utilisateur avec e-mail et mot de passe, puis connectez-vous dans les paramètres Général avec ces identifiants.</translation>
    </message>
    <message>
        <source>Open Authentication</source>
        <translation>Ouvrir Authentication</translation>
    </message>
    <message>
        <source>Use the same encryption passphrase on every synced device under Settings → Privacy. Without it, other devices cannot decrypt your clips.</source>
        <translation>Utilisez la même phrase secrète de chiffrement sur chaque appareil synchronisé, dans Paramètres → Confidentialité. Sans elle, les autres appareils ne peuvent pas déchiffrer vos éléments.</translation>
    </message>
    <message>
        <source>Go to Privacy settings</source>
        <translation>Aller à Confidentialité</translation>
    </message>
    <message>
        <source>Step %1: %2</source>
        <translation>Étape %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Supabase setup guide</source>
        <translation>Guide de configuration de Supabase</translation>
    </message>
    <message>
        <source>Clip content is encrypted on this device before upload. Supabase only stores ciphertext.</source>
        <translation>Le contenu des éléments est chiffré sur cet appareil avant l’envoi. Supabase ne stocke que du texte chiffré.</translation>
    </message>
    <message>
        <source>Stuck? Let AI walk you through setup</source>
        <translation>Bloqué&#xa0;? Laissez une IA vous guider dans la configuration</translation>
    </message>
    <message>
        <source>Copy a ready-made prompt with your progress and all SQL. Paste it into ChatGPT, Claude, or any assistant.</source>
        <translation>Copiez une requête prête à l’emploi avec votre progression et tout le SQL. Collez-la dans ChatGPT, Claude ou tout autre assistant.</translation>
    </message>
    <message>
        <source>Copy AI setup prompt</source>
        <translation>Copier la requête pour l’IA</translation>
    </message>
    <message>
        <source>Preview prompt</source>
        <translation>Aperçu de la requête</translation>
    </message>
    <message>
        <source>Copy all setup SQL</source>
        <translation>Copier tout le SQL de configuration</translation>
    </message>
    <message>
        <source>? Troubleshooting</source>
        <translation>? Dépannage</translation>
    </message>
    <message>
        <source>AI setup prompt</source>
        <translation>Requête de configuration pour l’IA</translation>
    </message>
    <message>
        <source>Copy this prompt into ChatGPT, Claude, or another assistant. It includes your progress and all SQL needed for Supabase.</source>
        <translation>Copiez cette requête dans ChatGPT, Claude ou un autre assistant. Elle contient votre progression et tout le SQL nécessaire pour Supabase.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Copy prompt</source>
        <translation>Copier la requête</translation>
    </message>
</context>
<context>
    <name>quillet::HotkeyRecorder</name>
    <message>
        <source>Shortcut recorder</source>
        <translation>Enregistreur de raccourci</translation>
    </message>
</context>
<context>
    <name>quillet::OverlayEmptyState</name>
    <message>
        <source>Loading your clipboard history…</source>
        <translation>Chargement de votre historique du presse-papiers…</translation>
    </message>
    <message>
        <source>No clips match your search</source>
        <translation>Aucun élément ne correspond à votre recherche</translation>
    </message>
    <message>
        <source>Copy something to get started</source>
        <translation>Copiez quelque chose pour commencer</translation>
    </message>
    <message>
        <source>No pinned clips in this board</source>
        <translation>Aucun élément épinglé dans ce tableau</translation>
    </message>
    <message>
        <source>Your clipboard history cannot be saved right now (%1). New copies are kept and saved once it can be.</source>
        <translation>Votre historique du presse-papiers ne peut pas être enregistré pour l’instant (%1). Les nouvelles copies sont gardées et enregistrées dès que possible.</translation>
    </message>
</context>
<context>
    <name>quillet::PassphraseStrength</name>
    <message>
        <source>Weak — easy to guess. Anyone with a copy of your synced data could find it. Use four or more random words.</source>
        <translation>Faible — facile à deviner. Quiconque possède une copie de vos données synchronisées pourrait la trouver. Utilisez au moins quatre mots pris au hasard.</translation>
    </message>
    <message>
        <source>Fair — it could be guessed with effort. A few more random words make it strong.</source>
        <translation>Moyenne — elle pourrait être devinée avec des efforts. Quelques mots de plus pris au hasard la rendent robuste.</translation>
    </message>
    <message>
        <source>Good — hard to guess.</source>
        <translation>Bonne — difficile à deviner.</translation>
    </message>
    <message>
        <source>Strong — very hard to guess.</source>
        <translation>Robuste — très difficile à deviner.</translation>
    </message>
</context>
<context>
    <name>quillet::PasteSettingsGroup</name>
    <message>
        <source>Paste into the active window</source>
        <translation>Coller dans la fenêtre active</translation>
    </message>
    <message>
        <source>Always paste as plain text</source>
        <translation>Toujours coller en texte brut</translation>
    </message>
    <message>
        <source>A formatted text goes back as its text alone. Shift+Enter does this for one entry.</source>
        <translation>Un texte mis en forme est rendu sous forme de texte seul. Maj+Entrée le fait pour un seul élément.</translation>
    </message>
    <message>
        <source>Terminal keys</source>
        <translation>Touches des terminaux</translation>
    </message>
    <message>
        <source>One window class a line; these take Ctrl+Shift+V. Add &quot;= shift+insert&quot; to a class that takes Shift+Insert instead.</source>
        <translation>Une classe de fenêtre par ligne&#xa0;; celles-ci reçoivent Ctrl+Maj+V. Ajoutez «&#xa0;= shift+insert&#xa0;» à une classe qui attend plutôt Maj+Inser.</translation>
    </message>
    <message>
        <source>Could not change &quot;Paste into the active window&quot;: </source>
        <translation>Impossible de modifier «&#xa0;Coller dans la fenêtre active&#xa0;»&#xa0;: </translation>
    </message>
    <message>
        <source>Could not change &quot;Always paste as plain text&quot;: </source>
        <translation>Impossible de modifier «&#xa0;Toujours coller en texte brut&#xa0;»&#xa0;: </translation>
    </message>
    <message>
        <source>Could not keep the terminal keys: </source>
        <translation>Impossible d’enregistrer les touches des terminaux&#xa0;: </translation>
    </message>
    <message>
        <source>Putting an entry back also pastes it where you were typing: Ctrl+V, or the keys the rules below give a window class.</source>
        <translation>Remettre un élément le colle aussi là où vous écriviez&#xa0;: Ctrl+V, ou les touches que les règles ci-dessous donnent à une classe de fenêtre.</translation>
    </message>
    <message>
        <source>Putting an entry back also pastes it where you were typing, %1: Ctrl+V, or the keys the rules below give a window class.</source>
        <translation>Remettre un élément le colle aussi là où vous écriviez, %1&#xa0;: Ctrl+V, ou les touches que les règles ci-dessous donnent à une classe de fenêtre.</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformContextMenu</name>
    <message>
        <source>Context menu</source>
        <translation>Menu contextuel</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformLabels</name>
    <message>
        <source>Fingerprint</source>
        <translation>Empreinte digitale</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Visage</translation>
    </message>
    <message>
        <source>Biometrics</source>
        <translation>Biométrie</translation>
    </message>
</context>
<context>
    <name>quillet::PlatformSearchField</name>
    <message>
        <source>Search clips...</source>
        <translation>Rechercher des éléments…</translation>
    </message>
    <message>
        <source>Search clips</source>
        <translation>Rechercher des éléments</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>quillet::PrivacySettingsView</name>
    <message>
        <source>Encryption passphrase</source>
        <translation>Phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>Enter new passphrase</source>
        <translation>Saisissez une nouvelle phrase secrète</translation>
    </message>
    <message>
        <source>Confirm passphrase</source>
        <translation>Confirmer la phrase secrète</translation>
    </message>
    <message>
        <source>Passphrase hint</source>
        <translation>Indice de la phrase secrète</translation>
    </message>
    <message>
        <source>Optional reminder, e.g. &quot;1Password vault&quot;</source>
        <translation>Aide-mémoire facultatif, p. ex. «&#xa0;coffre 1Password&#xa0;»</translation>
    </message>
    <message>
        <source>End-to-end encryption</source>
        <translation>Chiffrement de bout en bout</translation>
    </message>
    <message>
        <source>Save passphrase</source>
        <translation>Enregistrer la phrase secrète</translation>
    </message>
    <message>
        <source>Change passphrase</source>
        <translation>Changer la phrase secrète</translation>
    </message>
    <message>
        <source>Strengthen encryption</source>
        <translation>Renforcer le chiffrement</translation>
    </message>
    <message>
        <source>Key protection</source>
        <translation>Protection de la clé</translation>
    </message>
    <message>
        <source>Passphrase protection</source>
        <translation>Protection de la phrase secrète</translation>
    </message>
    <message>
        <source>Download my data</source>
        <translation>Télécharger mes données</translation>
    </message>
    <message>
        <source>Your synced data</source>
        <translation>Vos données synchronisées</translation>
    </message>
    <message>
        <source>Biometrics</source>
        <translation>Biométrie</translation>
    </message>
    <message>
        <source>Your encryption passphrase is saved on this device. To set a new one, enter it below and tap Change passphrase — this erases all local clipboard history, including pins.</source>
        <translation>Votre phrase secrète de chiffrement est enregistrée sur cet appareil. Pour en définir une nouvelle, saisissez-la ci-dessous et touchez Changer la phrase secrète — cela efface tout l’historique local du presse-papiers, épingles comprises.</translation>
    </message>
    <message>
        <source>Set the same encryption passphrase on every synced device.</source>
        <translation>Définissez la même phrase secrète de chiffrement sur chaque appareil synchronisé.</translation>
    </message>
    <message>
        <source>Passphrase saved on this device</source>
        <translation>Phrase secrète enregistrée sur cet appareil</translation>
    </message>
    <message>
        <source>Passphrase saved — hint: %1</source>
        <translation>Phrase secrète enregistrée — indice&#xa0;: %1</translation>
    </message>
    <message>
        <source>New encryption passphrase</source>
        <translation>Nouvelle phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>Confirm new passphrase</source>
        <translation>Confirmer la nouvelle phrase secrète</translation>
    </message>
    <message>
        <source>Save hint</source>
        <translation>Enregistrer l’indice</translation>
    </message>
    <message>
        <source>Strength: %1</source>
        <translation>Robustesse&#xa0;: %1</translation>
    </message>
    <message>
        <source>Your synced history is encrypted with a key made quickly from the passphrase alone: anyone with a copy of your Supabase project could try many passphrases a second. Strengthen encryption to derive the key with Argon2id, which makes every guess slow. Every device of this account then needs this version of Quillet.</source>
        <translation>Votre historique synchronisé est chiffré avec une clé tirée rapidement de la seule phrase secrète&#xa0;: quiconque possède une copie de votre projet Supabase pourrait essayer de nombreuses phrases secrètes par seconde. Renforcer le chiffrement dérive la clé avec Argon2id, ce qui ralentit chaque tentative. Chaque appareil de ce compte aura ensuite besoin de cette version de Quillet.</translation>
    </message>
    <message>
        <source>Strengthening encryption… %1 of %2 records encrypted again. Sync goes on meanwhile; if this device stops, another one of the account finishes it.</source>
        <translation>Renforcement du chiffrement… %1 enregistrements sur %2 chiffrés à nouveau. La synchronisation continue pendant ce temps&#xa0;; si cet appareil s’arrête, un autre appareil du compte termine l’opération.</translation>
    </message>
    <message>
        <source>Strong: the key is derived with Argon2id, slow and memory-hard for every guess, under your account&apos;s own random salt.</source>
        <translation>Robuste&#xa0;: la clé est dérivée avec Argon2id, lent et gourmand en mémoire pour chaque tentative, avec le sel aléatoire propre à votre compte.</translation>
    </message>
    <message>
        <source>Require %1 to view passphrase</source>
        <translation>Exiger %1 pour afficher la phrase secrète</translation>
    </message>
    <message>
        <source>%1 is not set up on this device. Add it in system settings to protect your passphrase.</source>
        <translation>%1 n’est pas configuré sur cet appareil. Ajoutez-le dans les paramètres du système pour protéger votre phrase secrète.</translation>
    </message>
    <message>
        <source>View passphrase with %1</source>
        <translation>Afficher la phrase secrète avec %1</translation>
    </message>
    <message>
        <source>Download a ZIP file with all decrypted clipboard items from your sync backend to your Downloads folder.</source>
        <translation>Téléchargez un fichier ZIP contenant tous les éléments déchiffrés de votre service de synchronisation dans votre dossier Téléchargements.</translation>
    </message>
    <message>
        <source>Sign in under General settings and set your encryption passphrase to download synced data.</source>
        <translation>Connectez-vous dans les paramètres Général et définissez votre phrase secrète de chiffrement pour télécharger les données synchronisées.</translation>
    </message>
    <message>
        <source>Downloading…</source>
        <translation>Téléchargement…</translation>
    </message>
    <message>
        <source>Touch the fingerprint reader to %1…</source>
        <translation>Touchez le lecteur d’empreintes pour %1…</translation>
    </message>
    <message>
        <source>Authenticate with %1 to %2…</source>
        <translation>Authentifiez-vous avec %1 pour %2…</translation>
    </message>
    <message>
        <source>Authenticate with %1 to %2</source>
        <translation>Authentifiez-vous avec %1 pour %2</translation>
    </message>
    <message>
        <source>%1 authentication failed or was canceled</source>
        <translation>L’authentification par %1 a échoué ou a été annulée</translation>
    </message>
    <message>
        <source>Failed to strengthen encryption: %1</source>
        <translation>Impossible de renforcer le chiffrement&#xa0;: %1</translation>
    </message>
    <message>
        <source>change your encryption passphrase</source>
        <translation>changer votre phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>Encryption passphrase cannot be empty</source>
        <translation>La phrase secrète de chiffrement ne peut pas être vide</translation>
    </message>
    <message>
        <source>Could not save the hint: %1</source>
        <translation>Impossible d’enregistrer l’indice&#xa0;: %1</translation>
    </message>
    <message>
        <source>Use Change passphrase to update your encryption passphrase</source>
        <translation>Utilisez Changer la phrase secrète pour modifier votre phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>Failed to save passphrase: %1</source>
        <translation>Impossible d’enregistrer la phrase secrète&#xa0;: %1</translation>
    </message>
    <message>
        <source>Passphrases do not match</source>
        <translation>Les phrases secrètes ne correspondent pas</translation>
    </message>
    <message>
        <source>Enter a new encryption passphrase</source>
        <translation>Saisissez une nouvelle phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>Change passphrase?</source>
        <translation>Changer la phrase secrète&#xa0;?</translation>
    </message>
    <message>
        <source>Changing your encryption passphrase will erase all clipboard history on this device, including pinned clips. This cannot be undone.</source>
        <translation>Changer votre phrase secrète de chiffrement efface tout l’historique du presse-papiers de cet appareil, éléments épinglés compris. Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Failed to change passphrase: %1</source>
        <translation>Impossible de changer la phrase secrète&#xa0;: %1</translation>
    </message>
    <message>
        <source>enable passphrase protection</source>
        <translation>activer la protection de la phrase secrète</translation>
    </message>
    <message>
        <source>Could not save the passphrase protection: %1</source>
        <translation>Impossible d’enregistrer la protection de la phrase secrète&#xa0;: %1</translation>
    </message>
    <message>
        <source>view your encryption passphrase</source>
        <translation>afficher votre phrase secrète de chiffrement</translation>
    </message>
    <message>
        <source>No stored passphrase found on this device</source>
        <translation>Aucune phrase secrète enregistrée sur cet appareil</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>No folder to write the download to</source>
        <translation>Aucun dossier où écrire le téléchargement</translation>
    </message>
    <message numerus="yes">
        <source>Downloading… %1 of %n clips</source>
        <translation>
            <numerusform>Téléchargement… %1 élément sur %n</numerusform>
            <numerusform>Téléchargement… %1 éléments sur %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Writing %n clips to Downloads…</source>
        <translation>
            <numerusform>Écriture de %n élément dans Téléchargements…</numerusform>
            <numerusform>Écriture de %n éléments dans Téléchargements…</numerusform>
        </translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation>Téléchargement terminé</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n clips to Downloads:
%1</source>
        <translation>
            <numerusform>%n élément enregistré dans Téléchargements&#xa0;:
%1</numerusform>
            <numerusform>%n éléments enregistrés dans Téléchargements&#xa0;:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Download failed: %1</source>
        <translation>Échec du téléchargement&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>quillet::SelectionSettingsGroup</name>
    <message>
        <source> MB</source>
        <translation> Mo</translation>
    </message>
    <message>
        <source>Keep selected text</source>
        <translation>Conserver le texte sélectionné</translation>
    </message>
    <message>
        <source>Text you select with the mouse becomes an entry once the selection is finished, as a copy does. Password managers&apos; selections are never kept.</source>
        <translation>Le texte que vous sélectionnez à la souris devient un élément une fois la sélection terminée, comme une copie. Les sélections des gestionnaires de mots de passe ne sont jamais conservées.</translation>
    </message>
    <message>
        <source>Keep the selection and the clipboard in step</source>
        <translation>Synchroniser la sélection et le presse-papiers</translation>
    </message>
    <message>
        <source>A finished selection can then be pasted with Ctrl+V, and a copy with a middle click.</source>
        <translation>Une sélection terminée peut alors être collée avec Ctrl+V, et une copie d’un clic du milieu.</translation>
    </message>
    <message>
        <source>Largest text kept</source>
        <translation>Texte le plus grand conservé</translation>
    </message>
    <message>
        <source>Largest image kept</source>
        <translation>Image la plus grande conservée</translation>
    </message>
    <message>
        <source>A larger copy is left on the clipboard but not kept.</source>
        <translation>Une copie plus grande reste dans le presse-papiers mais n’est pas conservée.</translation>
    </message>
    <message>
        <source>Selection and size</source>
        <translation>Sélection et taille</translation>
    </message>
    <message>
        <source>Could not change &quot;Keep selected text&quot;: </source>
        <translation>Impossible de modifier «&#xa0;Conserver le texte sélectionné&#xa0;»&#xa0;: </translation>
    </message>
    <message>
        <source>Could not change &quot;Keep the selection and the clipboard in step&quot;: </source>
        <translation>Impossible de modifier «&#xa0;Synchroniser la sélection et le presse-papiers&#xa0;»&#xa0;: </translation>
    </message>
    <message>
        <source>Could not keep the size limits: </source>
        <translation>Impossible d’enregistrer les limites de taille&#xa0;: </translation>
    </message>
</context>
<context>
    <name>quillet::SessionHotkeyRegistrar</name>
    <message>
        <source>Quillet hears it in every window (an X11 key grab).</source>
        <translation>Quillet le reçoit dans toutes les fenêtres (une capture de touche X11).</translation>
    </message>
    <message>
        <source>Asking the desktop&apos;s global shortcuts to bind it…</source>
        <translation>Demande de l’attribution aux raccourcis globaux du bureau…</translation>
    </message>
    <message>
        <source>Bound through the desktop&apos;s global shortcuts, which can also change it in the desktop&apos;s own settings.</source>
        <translation>Attribué par les raccourcis globaux du bureau, que vous pouvez aussi modifier dans les paramètres du bureau.</translation>
    </message>
    <message>
        <source>Bound through the desktop&apos;s global shortcuts to %1; the desktop&apos;s own settings can change it too.</source>
        <translation>Attribué à %1 par les raccourcis globaux du bureau&#xa0;; les paramètres du bureau peuvent aussi le modifier.</translation>
    </message>
    <message>
        <source>The desktop&apos;s global shortcuts did not bind it (%1). Bind the command &quot;quillet toggle&quot; to a key in the desktop&apos;s keyboard settings instead.</source>
        <translation>Les raccourcis globaux du bureau ne l’ont pas attribué (%1). Associez plutôt la commande «&#xa0;quillet toggle&#xa0;» à une touche dans les paramètres clavier du bureau.</translation>
    </message>
    <message>
        <source>sway lets no program take a global shortcut. Add this line to ~/.config/sway/config and reload sway:
%1</source>
        <translation>sway ne laisse aucun programme prendre un raccourci global. Ajoutez cette ligne à ~/.config/sway/config et rechargez sway&#xa0;:
%1</translation>
    </message>
    <message>
        <source>Hyprland lets no program take a global shortcut. Add this line to ~/.config/hypr/hyprland.conf:
%1</source>
        <translation>Hyprland ne laisse aucun programme prendre un raccourci global. Ajoutez cette ligne à ~/.config/hypr/hyprland.conf&#xa0;:
%1</translation>
    </message>
    <message>
        <source>This desktop lets no program take a global shortcut. Bind the command &quot;quillet toggle&quot; to a key in its keyboard settings.</source>
        <translation>Ce bureau ne laisse aucun programme prendre un raccourci global. Associez la commande «&#xa0;quillet toggle&#xa0;» à une touche dans ses paramètres clavier.</translation>
    </message>
</context>
<context>
    <name>quillet::SettingsRows</name>
    <message>
        <source>Section</source>
        <translation>Section</translation>
    </message>
</context>
<context>
    <name>quillet::SettingsWindow</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Confidentialité</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>Guides</source>
        <translation>Guides</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close settings</source>
        <translation>Fermer les paramètres</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Sections</translation>
    </message>
</context>
<context>
    <name>quillet::ShortcutsSettingsView</name>
    <message>
        <source>Open clipboard overlay</source>
        <translation>Ouvrir le bandeau du presse-papiers</translation>
    </message>
    <message>
        <source>Close clipboard overlay</source>
        <translation>Fermer le bandeau du presse-papiers</translation>
    </message>
    <message>
        <source>Close search</source>
        <translation>Fermer la recherche</translation>
    </message>
    <message>
        <source>Global shortcuts work anywhere. App shortcuts work while Quillet is open.</source>
        <translation>Les raccourcis globaux fonctionnent partout. Les raccourcis de l’application fonctionnent quand Quillet est ouvert.</translation>
    </message>
    <message>
        <source>Press the new shortcut…</source>
        <translation>Appuyez sur le nouveau raccourci…</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>Modifier «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Save shortcut</source>
        <translation>Enregistrer le raccourci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Press a shortcut to record it.</source>
        <translation>Appuyez sur un raccourci pour l’enregistrer.</translation>
    </message>
    <message>
        <source>Use at least one modifier with a regular key.</source>
        <translation>Utilisez au moins une touche de modification avec une touche ordinaire.</translation>
    </message>
    <message>
        <source>That shortcut cannot be used.</source>
        <translation>Ce raccourci ne peut pas être utilisé.</translation>
    </message>
</context>
<context>
    <name>quillet::SqliteHistoryStore</name>
    <message>
        <source>The history database could not be read (%1). It was kept as %2 and a new, empty history was started.</source>
        <translation>La base de données de l’historique n’a pas pu être lue (%1). Elle a été conservée sous %2 et un nouvel historique vide a été commencé.</translation>
    </message>
    <message numerus="yes">
        <source>The history database could not be read (%1). It was kept as %2; the %n entries that could still be read were saved into a new history.</source>
        <translation>
            <numerusform>La base de données de l’historique n’a pas pu être lue (%1). Elle a été conservée sous %2&#xa0;; l’élément encore lisible (%n) a été enregistré dans un nouvel historique.</numerusform>
            <numerusform>La base de données de l’historique n’a pas pu être lue (%1). Elle a été conservée sous %2&#xa0;; les %n éléments encore lisibles ont été enregistrés dans un nouvel historique.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillet::StatusAnnouncer</name>
    <message>
        <source>Capture paused %1</source>
        <translation>Capture suspendue %1</translation>
    </message>
    <message>
        <source>Capture resumed</source>
        <translation>Capture reprise</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Synchronisé</translation>
    </message>
    <message>
        <source>Sync error</source>
        <translation>Erreur de synchronisation</translation>
    </message>
    <message>
        <source>Sync error: %1</source>
        <translation>Erreur de synchronisation&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseApiKey</name>
    <message>
        <source>That is a secret key: it bypasses row-level security and must never be used in an app. Use the publishable key from Project Settings → API Keys (or the legacy anon key).</source>
        <translation>C’est une clé secrète&#xa0;: elle contourne la sécurité au niveau des lignes et ne doit jamais être utilisée dans une application. Utilisez la clé publique de Project Settings → API Keys (ou l’ancienne clé anon).</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseHttp</name>
    <message>
        <source>The sync service at %1 did not answer within %2 s</source>
        <translation>Le service de synchronisation sur %1 n’a pas répondu en %2 s</translation>
    </message>
    <message>
        <source>Could not reach the sync service at %1: %2</source>
        <translation>Impossible de joindre le service de synchronisation sur %1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseSession</name>
    <message>
        <source>Your Supabase project is paused. Restore it in the Supabase dashboard.</source>
        <translation>Votre projet Supabase est en pause. Restaurez-le dans le tableau de bord Supabase.</translation>
    </message>
    <message>
        <source>Your Supabase project is restricted for its usage or billing. See the Supabase dashboard.</source>
        <translation>Votre projet Supabase est restreint en raison de son utilisation ou de sa facturation. Consultez le tableau de bord Supabase.</translation>
    </message>
    <message>
        <source>Session expired. Sign out and sign in again.</source>
        <translation>Session expirée. Déconnectez-vous puis reconnectez-vous.</translation>
    </message>
</context>
<context>
    <name>quillet::SupabaseSyncBackend</name>
    <message>
        <source>This project keeps no workspace record yet. Run the setup SQL of the guide again in the Supabase SQL editor, then try again.</source>
        <translation>Ce projet n’a pas encore d’enregistrement d’espace de travail. Exécutez à nouveau le SQL de configuration du guide dans l’éditeur SQL de Supabase, puis réessayez.</translation>
    </message>
</context>
<context>
    <name>quillet::SyncEngine</name>
    <message numerus="yes">
        <source>%1 — will retry in %n s</source>
        <translation>
            <numerusform>%1 — nouvel essai dans %n s</numerusform>
            <numerusform>%1 — nouvel essai dans %n s</numerusform>
        </translation>
    </message>
    <message>
        <source>Configure a sync backend in settings</source>
        <translation>Configurez un service de synchronisation dans les paramètres</translation>
    </message>
    <message>
        <source>Set an encryption passphrase in Privacy settings</source>
        <translation>Définissez une phrase secrète de chiffrement dans Confidentialité</translation>
    </message>
    <message>
        <source>Retrying…</source>
        <translation>Nouvel essai…</translation>
    </message>
    <message>
        <source>Sign in to start syncing</source>
        <translation>Connectez-vous pour commencer la synchronisation</translation>
    </message>
    <message>
        <source>Session expired. Sign in again.</source>
        <translation>Session expirée. Reconnectez-vous.</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>quillet::SyncQrDialog</name>
    <message>
        <source>Pair mobile device</source>
        <translation>Appairer un appareil mobile</translation>
    </message>
    <message>
        <source>Pairing QR code</source>
        <translation>Code QR d’appairage</translation>
    </message>
    <message>
        <source>Scan this code on your phone to use the same sync backend. You still need to sign in and set the encryption passphrase on mobile.</source>
        <translation>Scannez ce code sur votre téléphone pour utiliser le même service de synchronisation. Vous devrez quand même vous connecter et définir la phrase secrète de chiffrement sur le mobile.</translation>
    </message>
    <message>
        <source>Pairing text</source>
        <translation>Texte d’appairage</translation>
    </message>
    <message>
        <source>Copy pairing text</source>
        <translation>Copier le texte d’appairage</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>quillet::SyncStatus</name>
    <message>
        <source>Connecting…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Synced</source>
        <translation>Synchronisé</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>Déconnecté</translation>
    </message>
</context>
<context>
    <name>quillet::TrayIcon</name>
    <message>
        <source>Show clipboard</source>
        <translation>Afficher le presse-papiers</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Pause capture</source>
        <translation>Suspendre la capture</translation>
    </message>
    <message>
        <source>Resume capture</source>
        <translation>Reprendre la capture</translation>
    </message>
    <message>
        <source>Ignore the next copy</source>
        <translation>Ignorer la prochaine copie</translation>
    </message>
    <message>
        <source>Clear history…</source>
        <translation>Effacer l’historique…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Quillet — capture paused %1</source>
        <translation>Quillet — capture suspendue %1</translation>
    </message>
    <message>
        <source>Resume capture (paused %1)</source>
        <translation>Reprendre la capture (suspendue %1)</translation>
    </message>
</context>
<context>
    <name>quillet::VirtualKeyboardSender</name>
    <message>
        <source>through the compositor&apos;s virtual keyboard</source>
        <translation>par le clavier virtuel du compositeur</translation>
    </message>
</context>
<context>
    <name>quillet::WaylandActiveWindowPaster</name>
    <message>
        <source>GNOME does not let programs type into others, so entries are only put on the clipboard.</source>
        <translation>GNOME ne laisse pas les programmes saisir du texte dans les autres&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>This Wayland desktop does not let programs type into others, so entries are only put on the clipboard.</source>
        <translation>Ce bureau Wayland ne laisse pas les programmes saisir du texte dans les autres&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Quillet could not reach the Wayland compositor, so entries are only put on the clipboard.</source>
        <translation>Quillet n’a pas pu joindre le compositeur Wayland&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>The connection to the Wayland compositor was lost, so entries are only put on the clipboard.</source>
        <translation>La connexion au compositeur Wayland a été perdue&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>KDE Plasma&apos;s Wayland session does not let Quillet type into other programs yet, so entries are only put on the clipboard.</source>
        <translation>La session Wayland de KDE Plasma ne laisse pas encore Quillet saisir du texte dans les autres programmes&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
</context>
<context>
    <name>quillet::X11ActiveWindowPaster</name>
    <message>
        <source>Quillet does not type into other programs on a Wayland desktop yet, so entries are only put on the clipboard.</source>
        <translation>Quillet ne saisit pas encore de texte dans les autres programmes sur un bureau Wayland&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Pasting needs an X11 desktop, so entries are only put on the clipboard.</source>
        <translation>Le collage nécessite un bureau X11&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
    <message>
        <source>The X server lacks the XTest extension, so entries are only put on the clipboard.</source>
        <translation>Le serveur X n’a pas l’extension XTest&#xa0;: les éléments sont seulement placés dans le presse-papiers.</translation>
    </message>
</context>
</TS>
