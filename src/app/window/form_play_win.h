#pragma once
// The main window: a view over the core, composed of panels that own their
// controls (the cut panel with its strip, the transport, the job display,
// the notice) and of the frame keeper. Its slots carry the handlers' names:
// each calls the core or a panel and shows the result. What it shows around
// the video is the view's chrome, applied in one place.
#include "view/layout_scaling.h"
#include "view/view_geometry.h"
#include "view/view_state.h"

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QTimer;

namespace snipel {

class Core;
class PlayableCheck;
struct PlayableAnswer;
class CutPanel;
class FrameKeeper;
class Job;
class JobDisplay;
class MpvVideoWindow;
class SceneNotice;
class SearchDisplay;
class StatusBar;
class Tfrm_Einstellungen;
class Tfrm_TrackBar;
class Tfrm_textoptionen;
struct TProcAmpVals;
class Transport;

class TFormPlayWin : public QMainWindow {
    Q_OBJECT
public:
    // `commandLineFile`: the file named at start, opened as the title.
    explicit TFormPlayWin(Core& core, QString commandLineFile = {}, QWidget* parent = nullptr);
    ~TFormPlayWin() override;

    // A second start handed `path` over; `taken` answers it once the file
    // has loaded or failed.
    void WndParams(const QString& path, std::function<void()> taken = {});
    // The system asks the program to end: as closing with "Ja", without asking.
    void closeWithoutAsking();

    // What the window shows, to read (tests and benchmarks watch it).
    const ViewState& viewState() const { return view_; }
    // The surface the picture is drawn on; none without a display.
    MpvVideoWindow* videoSurface() const { return videoSurface_; }

public Q_SLOTS:
    // Seeks to an absolute position; `play` starts playing there.
    void gotoPosition(qint64 posi, bool play);
    // To the start, near the end, or by `step` milliseconds; then paused.
    void setPosition(bool anfang, bool ende, qint64 step);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A video file dropped on the window opens as "Datei laden" would.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Opens the first local file of `urls` (dropped on the window or the picture).
    void openDropped(const QList<QUrl>& urls);
    // Opens the first of dropped files, checked or nothing to lose.
    void openDroppedNow(const QStringList& files);

private Q_SLOTS:
    // Program
    void ac_ProgrammBeendenExecute();
    void ac_ffmpegversionExecute();
    void ac_hilfeExecute();
    void ffmpegdownload1Click();

    // Title
    void ac_openExecute();
    void ac_zuletztGesehenExecute();
    void ac_VideoBeendenExecute();

    // Moving through the video
    void DSBarTimerTimer();
    void tmr1xClickTimer();
    void VideoWindowClick();
    void VideoWindowDblClick();
    void VideoWindowKeyDown(QKeyEvent* event);
    void DSTrackBarKeyDown(QKeyEvent* event);
    void DSTrackBarKeyUp(QKeyEvent* event);

    // Keyframes
    void ac_vorigesSchluesselbildExecute();
    void ac_naechstesSchluesselbildExecute();
    void ac_VorschauOhneSzenenExecute();

    // Positions
    void ac_storeCurrentVideoPositionExecute();
    void ac_gotosavedPositionExecute();
    void ac_gotoPosAtPrgEndExecute();

    // Views
    void ac_standardansichtExecute();
    void ac_SchnittsteuerungZeigenExecute();
    void ac_nurVideofensterExecute();
    void ac_VollbildExecute();
    void ActionList1Update();

    // Scene commands
    void ac_markierteSzenenEntfernenExecute();
    void ac_markierteSzenenAlsEinzelneVideosSpeichernExecute();
    void ac_markierteSzenenAlsNeuenFilmSpeichernExecute();
    void ac_markierteSzenenAlsEinzelneAudio_mp3Execute();
    void ac_AudioFromWholeVideoExecute();
    void ac_SchnittlisteImportierenExecute();
    void ac_SchnittlisteExportierenExecute();

    // Ad breaks
    void ac_WerbungSuchenExecute();
    void ac_naechsterVorschlagExecute();
    void ac_vorigerVorschlagExecute();
    void ac_VorschlagUebernehmenExecute();
    void ac_alleVorschlaegeUebernehmenExecute();
    void ac_VorschlaegeVerwerfenExecute();
    void ac_RueckgaengigExecute();
    void ac_WiederherstellenExecute();

    // Conversion
    void ac_videokonvertierenExecute();
    void ac_videokonvertierenMPGExecute();
    void btn_abbruchClick();

    // Settings
    void ac_EinstellungenExecute();

    // The pointer and the cursor
    void Timer1Timer();
    void Timer2Timer();
    void popupmen_MauszeigereinClick();
    void popupmen_MauszeigerausClick();
    void ac_OnTopExecute();

    // Text overlay
    void ac_TexteinblendungExecute();
    void ThreadFinished(const QString& text);

private:
    // Lifecycle
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormDestroy();
    void saveFormSize();
    // Opens the file named on the command line unless it is the title already.
    void openCommandLineTitle();
    void applyTallScreenScaling();

    // Building the window
    void createControls();
    void createActions();
    void createMenus();
    void connectControls();
    void connectModels();
    // A job the centre starts gets its display.
    void followJob(Job* job);
    // A conversion or an overlay runs: its progress stands in the cut panel's place.
    bool wholeFilmJobRunning() const;
    // Runs the handler as a command whenever the sender's signal fires.
    template <typename Sender, typename Signal>
    void connectCommand(Sender* sender, Signal signal, void (TFormPlayWin::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    }
    void runCommand(const std::function<void()>& command);

    // Activates the session's title; `then` runs once the player has
    // answered, or at once when the activation ended with an error.
    void activateTitle(const std::function<void(bool loaded)>& then = {});
    // What the title session reports
    void showActivationStarted();
    void showTitleActivated(int level);
    void showVideoEnded(int level);
    // The part of ending a video that is shown whether or not one was playing.
    void showNoVideo();
    bool graphActive() const;

    // Paused at `target` after a move: the time in the cut panel and the status bar.
    void showStoppedAt(qint64 target);
    // To `position`, paused there and shown so.
    void pauseAt(qint64 position);
    // To the keyframe before or after the position, paused there.
    void jumpToKeyframe(bool forward);
    // To the proposal bound before or after the position, paused there.
    void jumpToProposal(bool forward);
    // The preview has ended (by the user or the player): the command and
    // the status bar say so.
    void showPreviewEnded();
    // The pointer over the window's own rim (the video-only view is sized there).
    void FormMouseMove(QMouseEvent* event);
    // The pointer over the video.
    void VideoWindowMouseDown(QMouseEvent* event);
    void VideoWindowMouseMove(QMouseEvent* event);
    void VideoWindowMouseUp(QMouseEvent* event);
    void PopupMenuPopup();
    // The control bar went: the cursor goes with it, and so do the pointer flags.
    void controlBarHidden();

    // The settings dialog, made when first needed; it shows the picture
    // values from then on.
    Tfrm_Einstellungen* frm_Einstellungen();
    // The renderer's picture ranges and values onto the dialog's sliders.
    void ReadStreamProperties();
    void ShowProcAmpInSettings(const TProcAmpVals& V);
    // ffmpeg found or lost: the commands that need it are offered or not.
    void showVideoCut();

    // Views and command states
    void applyChrome();
    void switchFullscreen();
    void FitFormToVideo();
    void fitVideoOnlyViewToVideo();
    void FormResize();
    void ShowCutPanel();
    void ShowControls(bool visible);
    void Steuerelementezeigen(bool vis);
    void ShowProgressControls(bool visible);
    void ResetPlaybackFlags();
    void enableMenuItems();
    void disableMenuItems();
    void updateSizeLimits();
    // The frame moved and shrunk onto its screen's free area where it left it.
    void keepOnScreen();
    // The least client width while the cut panel shows.
    int cutViewMinWidth() const;
    void setCursorShown(bool shown);
    // Enables a command only once its behaviour exists.
    void setCommandEnabled(QAction* action, bool enabled);

    Core& core_;
    const QString commandLineFile_;
    LayoutSizes layout_ = BaseLayoutSizes;
    ViewState view_;
    int TaskbarHeight = 0;

    // Panels and controls (object names as the control names)
    MpvVideoWindow* videoSurface_ = nullptr;
    QWidget* pnl_top = nullptr;
    QWidget* VideoWindow = nullptr;
    Transport* transport_ = nullptr;
    CutPanel* pnl_bottom = nullptr;
    JobDisplay* jobDisplay_ = nullptr;
    SceneNotice* notice_ = nullptr;
    SearchDisplay* searchDisplay_ = nullptr;
    Tfrm_textoptionen* textOptions_ = nullptr;
    Tfrm_Einstellungen* settingsDialog_ = nullptr;
    Tfrm_TrackBar* frm_TrackBar = nullptr;
    StatusBar* statusBarPanels = nullptr;
    FrameKeeper* frames_ = nullptr;
    PlayableCheck* dropCheck_ = nullptr; // a dropped file, before it replaces the film
    QStringList dropWaiting_;            // the files dropped, while it is checked
    QMenu* PopupMenu = nullptr;
    QTimer* tmr1xClick = nullptr;
    QTimer* DSBarTimer = nullptr;
    QTimer* Timer1 = nullptr; // hides the cursor over the full-screen picture
    QTimer* Timer2 = nullptr; // a drag that has ended stops counting

    // Actions
    QAction* ac_open = nullptr;
    QAction* ac_zuletztGesehen = nullptr;
    QAction* ac_VideoBeenden = nullptr;
    QAction* ffmpegdownload1 = nullptr;
    QAction* ac_ProgrammBeenden = nullptr;
    QAction* ac_SchnittlisteImportieren = nullptr;
    QAction* ac_SchnittlisteExportieren = nullptr;
    QAction* ac_WerbungSuchen = nullptr;
    QAction* ac_naechsterVorschlag = nullptr;
    QAction* ac_vorigerVorschlag = nullptr;
    QAction* ac_VorschlagUebernehmen = nullptr;
    QAction* ac_alleVorschlaegeUebernehmen = nullptr;
    QAction* ac_VorschlaegeVerwerfen = nullptr;
    QAction* ac_Rueckgaengig = nullptr;
    QAction* ac_Wiederherstellen = nullptr;
    QAction* ac_markierteSzenenEntfernen = nullptr;
    QAction* ac_markierteSzenenAlsEinzelneVideosSpeichern = nullptr;
    QAction* ac_markierteSzenenAlsNeuenFilmSpeichern = nullptr;
    QAction* ac_markierteSzenenAlsEinzelneAudio_mp3 = nullptr;
    QAction* ac_AudioFromWholeVideo = nullptr;
    QAction* ac_AudioausganzemFilmextrahieren = nullptr;
    QAction* ac_Einstellungen = nullptr;
    QAction* ac_Texteinblendung = nullptr;
    QAction* ac_videokonvertieren = nullptr;
    QAction* ac_videokonvertierenMPG = nullptr;
    QAction* ac_standardansicht = nullptr;
    QAction* ac_nurVideofenster = nullptr;
    QAction* ac_Vollbild = nullptr;
    QAction* ac_OnTop = nullptr;
    QAction* ac_SchnittsteuerungZeigen = nullptr;
    QAction* ac_ffmpegversion = nullptr;
    QAction* ac_hilfe = nullptr;
    QAction* ac_storeCurrentVideoPosition = nullptr;
    QAction* ac_gotosavedPosition = nullptr;
    QAction* ac_gotoPosAtPrgEnd = nullptr;
    QAction* ac_vorigesSchluesselbild = nullptr;
    QAction* ac_naechstesSchluesselbild = nullptr;
    QAction* ac_VorschauOhneSzenen = nullptr;
    QAction* popupmen_Mauszeigerein = nullptr;
    QAction* popupmen_Mauszeigeraus = nullptr;

    // Window mechanics
    bool created_ = false;
    bool fitWhenVideoSizeKnown_ = false;
    bool closeHandled_ = false;
    bool askBeforeClose_ = true;
    bool doubleClicked_ = false; // its release is coming
    // The frameless window sized by the user: the rim dragged, the window's
    // rectangle and the pointer when the drag began.
    struct RimDrag {
        SizingEdge edge;
        QRect start;
        QPoint pointer;
    };
    std::optional<RimDrag> rimDrag_;
};

} // namespace snipel
