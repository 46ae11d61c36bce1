// Actions, the main menu and the context menu.
#include "app/window/form_play_win.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace snipel {

namespace {

// The property that marks a command whose behaviour exists.
constexpr const char* BuiltCommand = "snipelBuilt";

} // namespace

// Whether a command can be used depends on two things: what the caller wants now, and the mark
// that createActions puts on commands that have a behaviour. A property that was never set reads
// as an invalid QVariant, whose toBool is false. So a command without the mark stays grey even
// when a caller passes true, while passing false greys a marked one too. Code that greys and
// ungreys commands by state should come through here, because a plain setEnabled(true) skips the
// mark.
void TFormPlayWin::setCommandEnabled(QAction* action, bool enabled) {
    action->setEnabled(enabled && action->property(BuiltCommand).toBool());
}

// Works in three passes: the table makes a disabled QAction per row and stores it in its member,
// the list after it marks and enables the commands that have a behaviour, and the bindings tie
// them to their handlers. The order matters, since the second and third pass read the members the
// first one fills. FormCreate calls this before createMenus, which puts the same actions into the
// menus. A new command needs a row, a place in the list and a binding.
void TFormPlayWin::createActions() {
    const struct {
        // A pointer to member, so that one loop can fill many different fields of the window. A
        // row that names the wrong member would overwrite another command and leave its own unset.
        QAction* TFormPlayWin::*member;
        const char* name;
        const char* caption;
        // Portable key text as QKeySequence parses it; an empty string means the command has no
        // key, as for "ac_open".
        const char* shortcut;
        // True for commands that carry a check mark. Qt flips the mark before it sends triggered,
        // so a handler that asks isChecked() sees the new state, not the one before the click.
        bool checkable;
    } actionDefs[] = {
        {&TFormPlayWin::ac_open, "ac_open", "Datei laden", "", false},
        {&TFormPlayWin::ac_zuletztGesehen, "ac_zuletztGesehen", "zuletzt gesehen", "Ctrl+Z", false},
        {&TFormPlayWin::ac_VideoBeenden, "ac_VideoBeenden", "Video beenden", "", false},
        {&TFormPlayWin::ffmpegdownload1, "ffmpegdownload1", "ffmpeg download", "", false},
        {&TFormPlayWin::ac_ProgrammBeenden, "ac_ProgrammBeenden", "Programm beenden", "", false},
        {&TFormPlayWin::ac_SchnittlisteImportieren, "ac_SchnittlisteImportieren",
         "Schnittliste importieren…", "", false},
        {&TFormPlayWin::ac_SchnittlisteExportieren, "ac_SchnittlisteExportieren",
         "Schnittliste exportieren…", "", false},
        {&TFormPlayWin::ac_WerbungSuchen, "ac_WerbungSuchen", "Werbung suchen", "Ctrl+Shift+W",
         true},
        {&TFormPlayWin::ac_naechsterVorschlag, "ac_naechsterVorschlag", "zum nächsten Vorschlag",
         "Ctrl+Shift+Right", false},
        {&TFormPlayWin::ac_vorigerVorschlag, "ac_vorigerVorschlag", "zum vorigen Vorschlag",
         "Ctrl+Shift+Left", false},
        {&TFormPlayWin::ac_VorschlagUebernehmen, "ac_VorschlagUebernehmen", "Vorschlag übernehmen",
         "Ctrl+Shift+Return", false},
        {&TFormPlayWin::ac_alleVorschlaegeUebernehmen, "ac_alleVorschlaegeUebernehmen",
         "alle Vorschläge übernehmen", "", false},
        {&TFormPlayWin::ac_VorschlaegeVerwerfen, "ac_VorschlaegeVerwerfen", "Vorschläge verwerfen",
         "", false},
        // Ctrl+Z is "zuletzt gesehen": taking back has the other key of old.
        {&TFormPlayWin::ac_Rueckgaengig, "ac_Rueckgaengig", "Rückgängig", "Alt+Backspace", false},
        {&TFormPlayWin::ac_Wiederherstellen, "ac_Wiederherstellen", "Wiederherstellen", "Ctrl+Y",
         false},
        {&TFormPlayWin::ac_markierteSzenenEntfernen, "ac_markierteSzenenEntfernen",
         "markierte Szenen entfernen", "", false},
        {&TFormPlayWin::ac_markierteSzenenAlsEinzelneVideosSpeichern,
         "ac_markierteSzenenAlsEinzelneVideosSpeichern",
         "markierte Szenen als einzelne Videos speichern", "", false},
        {&TFormPlayWin::ac_markierteSzenenAlsNeuenFilmSpeichern,
         "ac_markierteSzenenAlsNeuenFilmSpeichern", "markierte Szenen als neuen Film speichern", "",
         false},
        {&TFormPlayWin::ac_markierteSzenenAlsEinzelneAudio_mp3,
         "ac_markierteSzenenAlsEinzelneAudio_mp3", "markierte Szenen als einzelne Audio-mp3", "",
         false},
        {&TFormPlayWin::ac_AudioFromWholeVideo, "ac_AudioFromWholeVideo",
         "Audio aus ganzem Film extrahieren", "", false},
        {&TFormPlayWin::ac_AudioausganzemFilmextrahieren, "ac_AudioausganzemFilmextrahieren",
         "Audio aus ganzem Film extrahieren", "", false},
        {&TFormPlayWin::ac_Einstellungen, "ac_Einstellungen", "Einstellungen", "", false},
        {&TFormPlayWin::ac_Texteinblendung, "ac_Texteinblendung", "Texteinblendung", "", true},
        {&TFormPlayWin::ac_videokonvertieren, "ac_videokonvertieren", "Video konvertieren", "",
         true},
        {&TFormPlayWin::ac_videokonvertierenMPG, "ac_videokonvertierenMPG",
         "Video konvertieren MPG", "", false},
        {&TFormPlayWin::ac_standardansicht, "ac_standardansicht", "Standard-Ansicht", "F5", false},
        {&TFormPlayWin::ac_nurVideofenster, "ac_nurVideofenster", "nur Videofenster", "Ctrl+N",
         true},
        {&TFormPlayWin::ac_Vollbild, "ac_Vollbild", "Vollbild", "F", true},
        {&TFormPlayWin::ac_OnTop, "ac_OnTop", "Immer im Vordergrund", "Ctrl+I", true},
        {&TFormPlayWin::ac_SchnittsteuerungZeigen, "ac_SchnittsteuerungZeigen",
         "Schnittsteuerung zeigen", "F6", true},
        {&TFormPlayWin::ac_ffmpegversion, "ac_ffmpegversion", "ffmpeg-Version", "", false},
        {&TFormPlayWin::ac_hilfe, "ac_hilfe", "Hilfe", "", false},
        {&TFormPlayWin::ac_storeCurrentVideoPosition, "ac_storeCurrentVideoPosition",
         "Position speichern", "Ctrl+S", false},
        {&TFormPlayWin::ac_gotosavedPosition, "ac_gotosavedPosition", "zur gespeicherten Position",
         "Ctrl+P", false},
        {&TFormPlayWin::ac_gotoPosAtPrgEnd, "ac_gotoPosAtPrgEnd", "zur Position bei Programmende",
         "Ctrl+E", false},
        {&TFormPlayWin::ac_vorigesSchluesselbild, "ac_vorigesSchluesselbild",
         "zum vorigen Schlüsselbild", "Ctrl+Left", false},
        {&TFormPlayWin::ac_naechstesSchluesselbild, "ac_naechstesSchluesselbild",
         "zum nächsten Schlüsselbild", "Ctrl+Right", false},
        {&TFormPlayWin::ac_VorschauOhneSzenen, "ac_VorschauOhneSzenen",
         "Vorschau ohne markierte Szenen", "V", true},
        {&TFormPlayWin::popupmen_Mauszeigerein, "popupmen_Mauszeigerein", "Mauszeiger ein", "",
         false},
        {&TFormPlayWin::popupmen_Mauszeigeraus, "popupmen_Mauszeigeraus", "Mauszeiger aus", "",
         false},
    };
    // Every command of the window. The ones built by later work start disabled.
    for (const auto& d : actionDefs) {
        // Captions hold umlauts and the ellipsis character, hence UTF-8; the object names are
        // plain ASCII, for which Latin-1 is enough. The window is the parent and deletes the
        // action with itself.
        auto* a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        // Tests the first character: the terminating zero of an empty string skips the call, while
        // "F5" starts with 'F' and gets its key.
        if (*d.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
        a->setCheckable(d.checkable);
        // Disabled until the list below says otherwise, so a row added to the table alone shows up
        // grey instead of doing nothing when clicked.
        a->setEnabled(false);
        addAction(a); // shortcuts work also while the menu bar is detached
        // The dot binds tighter than the arrow-star, so this picks d.member first and then assigns
        // to that field of this window. For the first row it is the same as ac_open = a.
        this->*d.member = a;
    }
    // The commands that work already.
    for (QAction* a : {ffmpegdownload1,
                       ac_ProgrammBeenden,
                       ac_standardansicht,
                       ac_SchnittsteuerungZeigen,
                       ac_ffmpegversion,
                       ac_hilfe,
                       ac_open,
                       ac_zuletztGesehen,
                       ac_VideoBeenden,
                       ac_nurVideofenster,
                       ac_Vollbild,
                       ac_storeCurrentVideoPosition,
                       ac_gotosavedPosition,
                       ac_gotoPosAtPrgEnd,
                       ac_markierteSzenenEntfernen,
                       ac_markierteSzenenAlsEinzelneVideosSpeichern,
                       ac_markierteSzenenAlsNeuenFilmSpeichern,
                       ac_markierteSzenenAlsEinzelneAudio_mp3,
                       ac_AudioFromWholeVideo,
                       ac_AudioausganzemFilmextrahieren,
                       ac_videokonvertieren,
                       ac_videokonvertierenMPG,
                       ac_Texteinblendung,
                       ac_Einstellungen,
                       ac_OnTop,
                       ac_vorigesSchluesselbild,
                       ac_naechstesSchluesselbild,
                       ac_VorschauOhneSzenen,
                       popupmen_Mauszeigerein,
                       popupmen_Mauszeigeraus,
                       ac_SchnittlisteImportieren,
                       ac_SchnittlisteExportieren,
                       ac_WerbungSuchen,
                       ac_naechsterVorschlag,
                       ac_vorigerVorschlag,
                       ac_VorschlagUebernehmen,
                       ac_alleVorschlaegeUebernehmen,
                       ac_VorschlaegeVerwerfen,
                       ac_Rueckgaengig,
                       ac_Wiederherstellen}) {
        // The mark stays for the life of the action, while the enabled state may change at any
        // time. It is what lets setCommandEnabled bring a command back after it was greyed.
        a->setProperty(BuiltCommand, true);
        a->setEnabled(true);
    }

    // The handlers take no argument, so the checked flag that triggered carries does not reach
    // them; a checkable command has to read its own action. The signal is triggered and not
    // toggled on purpose of effect: setChecked from code, as FormCreate does with
    // ac_SchnittsteuerungZeigen, moves the mark without running the handler.
    const auto bind = [this](QAction* a, void (TFormPlayWin::*handler)()) {
        connectCommand(a, &QAction::triggered, handler);
    };
    // The handler only calls close(), so leaving by menu takes the same way through closeEvent as
    // the window's close button, with its question about a running ffmpeg.
    bind(ac_ProgrammBeenden, &TFormPlayWin::ac_ProgrammBeendenExecute);
    bind(ffmpegdownload1, &TFormPlayWin::ffmpegdownload1Click);
    bind(ac_ffmpegversion, &TFormPlayWin::ac_ffmpegversionExecute);
    bind(ac_hilfe, &TFormPlayWin::ac_hilfeExecute);
    bind(ac_standardansicht, &TFormPlayWin::ac_standardansichtExecute);
    bind(ac_SchnittsteuerungZeigen, &TFormPlayWin::ac_SchnittsteuerungZeigenExecute);
    bind(ac_open, &TFormPlayWin::ac_openExecute);
    bind(ac_zuletztGesehen, &TFormPlayWin::ac_zuletztGesehenExecute);
    bind(ac_VideoBeenden, &TFormPlayWin::ac_VideoBeendenExecute);
    bind(ac_nurVideofenster, &TFormPlayWin::ac_nurVideofensterExecute);
    bind(ac_Vollbild, &TFormPlayWin::ac_VollbildExecute);
    bind(ac_storeCurrentVideoPosition, &TFormPlayWin::ac_storeCurrentVideoPositionExecute);
    bind(ac_gotosavedPosition, &TFormPlayWin::ac_gotosavedPositionExecute);
    bind(ac_gotoPosAtPrgEnd, &TFormPlayWin::ac_gotoPosAtPrgEndExecute);
    bind(ac_markierteSzenenEntfernen, &TFormPlayWin::ac_markierteSzenenEntfernenExecute);
    bind(ac_markierteSzenenAlsEinzelneVideosSpeichern,
         &TFormPlayWin::ac_markierteSzenenAlsEinzelneVideosSpeichernExecute);
    bind(ac_markierteSzenenAlsNeuenFilmSpeichern,
         &TFormPlayWin::ac_markierteSzenenAlsNeuenFilmSpeichernExecute);
    bind(ac_markierteSzenenAlsEinzelneAudio_mp3,
         &TFormPlayWin::ac_markierteSzenenAlsEinzelneAudio_mp3Execute);
    bind(ac_AudioFromWholeVideo, &TFormPlayWin::ac_AudioFromWholeVideoExecute);
    bind(ac_videokonvertieren, &TFormPlayWin::ac_videokonvertierenExecute);
    bind(ac_videokonvertierenMPG, &TFormPlayWin::ac_videokonvertierenMPGExecute);
    bind(ac_Texteinblendung, &TFormPlayWin::ac_TexteinblendungExecute);
    bind(ac_Einstellungen, &TFormPlayWin::ac_EinstellungenExecute);
    bind(ac_OnTop, &TFormPlayWin::ac_OnTopExecute);
    bind(ac_vorigesSchluesselbild, &TFormPlayWin::ac_vorigesSchluesselbildExecute);
    bind(ac_naechstesSchluesselbild, &TFormPlayWin::ac_naechstesSchluesselbildExecute);
    bind(ac_VorschauOhneSzenen, &TFormPlayWin::ac_VorschauOhneSzenenExecute);
    bind(popupmen_Mauszeigerein, &TFormPlayWin::popupmen_MauszeigereinClick);
    bind(popupmen_Mauszeigeraus, &TFormPlayWin::popupmen_MauszeigerausClick);
    bind(ac_SchnittlisteImportieren, &TFormPlayWin::ac_SchnittlisteImportierenExecute);
    bind(ac_SchnittlisteExportieren, &TFormPlayWin::ac_SchnittlisteExportierenExecute);
    bind(ac_WerbungSuchen, &TFormPlayWin::ac_WerbungSuchenExecute);
    bind(ac_naechsterVorschlag, &TFormPlayWin::ac_naechsterVorschlagExecute);
    bind(ac_vorigerVorschlag, &TFormPlayWin::ac_vorigerVorschlagExecute);
    bind(ac_VorschlagUebernehmen, &TFormPlayWin::ac_VorschlagUebernehmenExecute);
    bind(ac_alleVorschlaegeUebernehmen, &TFormPlayWin::ac_alleVorschlaegeUebernehmenExecute);
    bind(ac_VorschlaegeVerwerfen, &TFormPlayWin::ac_VorschlaegeVerwerfenExecute);
    bind(ac_Rueckgaengig, &TFormPlayWin::ac_RueckgaengigExecute);
    bind(ac_Wiederherstellen, &TFormPlayWin::ac_WiederherstellenExecute);
    // setShortcuts replaces the whole list, so the Ctrl+Y from the table must be named again here
    // or it would be lost. The table has room for one key per row, which is why the second one is
    // added afterwards.
    ac_Wiederherstellen->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    // Two actions with the same caption share one behaviour: this one stands in the menu bar, the
    // other in the context menu. It has no handler of its own and passes the click on. Qt ignores
    // trigger() on a disabled action, so both have to be enabled for the menu bar entry to work.
    connect(ac_AudioausganzemFilmextrahieren, &QAction::triggered, ac_AudioFromWholeVideo,
            &QAction::trigger);
}

// Builds the menu bar and the context menu out of the actions from createActions, which must have
// run before. An action may sit in several menus at once; there is still one object, so its
// enabled state, check mark and key are the same wherever it appears. The fonts come last because
// they are set on the menus that exist by then.
void TFormPlayWin::createMenus() {
    // Called once for "Bearbeiten" and once for the context menu. Each call makes a new submenu
    // owned by the menu passed in, but fills it with the same actions, so the two cannot drift
    // apart.
    const auto addScenesMenu = [this](QMenu* menu) {
        QMenu* scenes = menu->addMenu(QStringLiteral("Schnitte verarbeiten"));
        scenes->addAction(ac_VorschauOhneSzenen);
        scenes->addSeparator();
        scenes->addAction(ac_markierteSzenenEntfernen);
        scenes->addAction(ac_markierteSzenenAlsEinzelneVideosSpeichern);
        scenes->addAction(ac_markierteSzenenAlsNeuenFilmSpeichern);
        scenes->addSeparator();
        scenes->addAction(ac_markierteSzenenAlsEinzelneAudio_mp3);
    };
    // Like the scenes submenu, made twice from shared actions. Both copies get the object name
    // "mm_Werbung", so code that wants to reach both by name needs findChildren; findChild returns
    // just one.
    const auto addBreaksMenu = [this](QMenu* menu) {
        QMenu* breaks = menu->addMenu(QStringLiteral("Werbung"));
        breaks->setObjectName(QStringLiteral("mm_Werbung"));
        breaks->addAction(ac_WerbungSuchen);
        breaks->addSeparator();
        breaks->addAction(ac_naechsterVorschlag);
        breaks->addAction(ac_vorigerVorschlag);
        breaks->addSeparator();
        breaks->addAction(ac_VorschlagUebernehmen);
        breaks->addAction(ac_alleVorschlaegeUebernehmen);
        breaks->addAction(ac_VorschlaegeVerwerfen);
    };
    // QMainWindow creates the bar on the first call and owns it.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* datei = bar->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("mm_Datei"));
    datei->addAction(ac_open);
    datei->addAction(ac_zuletztGesehen);
    datei->addAction(ac_VideoBeenden);
    datei->addSeparator();
    datei->addAction(ac_SchnittlisteImportieren);
    datei->addAction(ac_SchnittlisteExportieren);
    datei->addSeparator();
    datei->addAction(ffmpegdownload1);
    datei->addAction(ac_ProgrammBeenden);

    QMenu* bearbeiten = bar->addMenu(QStringLiteral("Bearbeiten"));
    bearbeiten->setObjectName(QStringLiteral("mm_Bearbeiten"));
    bearbeiten->addAction(ac_Rueckgaengig);
    bearbeiten->addAction(ac_Wiederherstellen);
    bearbeiten->addSeparator();
    addScenesMenu(bearbeiten);
    addBreaksMenu(bearbeiten);
    bearbeiten->addAction(ac_AudioausganzemFilmextrahieren);
    bearbeiten->addSeparator()->setEnabled(false);
    bearbeiten->addAction(ac_Einstellungen);
    bearbeiten->addAction(ac_Texteinblendung);
    bearbeiten->addAction(ac_videokonvertieren);
    bearbeiten->addAction(ac_videokonvertierenMPG);

    QMenu* ansicht = bar->addMenu(QStringLiteral("Ansicht"));
    ansicht->setObjectName(QStringLiteral("mm_Ansicht"));
    for (QAction* a : {ac_standardansicht, ac_nurVideofenster, ac_Vollbild, ac_OnTop})
        ansicht->addAction(a);
    ansicht->addSeparator();
    for (QAction* a : {ac_SchnittsteuerungZeigen, ac_ffmpegversion, ac_hilfe})
        ansicht->addAction(a);

    // Has the window as parent for its lifetime, but does not belong to the bar; contextMenuEvent
    // opens it. The pointer is not usable before this line has run.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(ac_open);
    QMenu* popupView = PopupMenu->addMenu(QStringLiteral("Ansicht"));
    for (QAction* a :
         {ac_standardansicht, ac_nurVideofenster, ac_Vollbild, ac_SchnittsteuerungZeigen, ac_OnTop})
        popupView->addAction(a);
    PopupMenu->addSeparator();
    addScenesMenu(PopupMenu);
    addBreaksMenu(PopupMenu);
    PopupMenu->addAction(ac_AudioFromWholeVideo);
    PopupMenu->addSeparator();
    // These commands are not in the menu bar: they are reached here or by their keys, such as
    // Ctrl+S for storing the position. The same goes for the two mouse pointer commands below,
    // which have no key at all.
    QMenu* positions = PopupMenu->addMenu(QStringLiteral("Positionen"));
    positions->addAction(ac_storeCurrentVideoPosition);
    positions->addAction(ac_gotosavedPosition);
    positions->addAction(ac_gotoPosAtPrgEnd);
    positions->addSeparator();
    positions->addAction(ac_vorigesSchluesselbild);
    positions->addAction(ac_naechstesSchluesselbild);
    PopupMenu->addSeparator();
    PopupMenu->addAction(popupmen_Mauszeigerein);
    PopupMenu->addAction(popupmen_Mauszeigeraus);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ac_Einstellungen);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ac_hilfe);
    PopupMenu->addAction(ac_VideoBeenden);
    PopupMenu->addAction(ac_ProgrammBeenden);

    // Menus in a larger, readable font.
    QFont f = bar->font();
    // A fixed size, not a factor. applyTallScreenScaling later enlarges the window's font, but a
    // size set explicitly on a widget wins over the inherited one, so the menus stay at 12 points.
    f.setPointSize(12);
    bar->setFont(f);
    // A menu is a window of its own and does not take over its parent's font, so each one is set
    // by hand. findChildren searches all levels and so finds the submenus too, but a menu added
    // after this loop would keep the default font.
    for (QMenu* m : bar->findChildren<QMenu*>())
        m->setFont(f);
    // The context menu hangs under the window, not under the bar, so the loop above does not reach
    // it.
    PopupMenu->setFont(f);
    for (QMenu* m : PopupMenu->findChildren<QMenu*>())
        m->setFont(f);
}

// PopupMenuPopup runs first, so that whatever it changes is in place when the menu appears.
// popup() returns at once, unlike exec(); the chosen command arrives later through its action's
// triggered signal, and code placed after the call cannot count on a choice. It wants screen
// coordinates, hence globalPos().
void TFormPlayWin::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenuPopup();
    PopupMenu->popup(event->globalPos());
}

} // namespace snipel
