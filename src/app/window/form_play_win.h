#pragma once
// The main window: a view over the models it owns (the title session, the cut
// editor, the view state) and the place where they are wired together. Its
// slots carry the handlers' names: each reads the widgets, calls a model and
// shows the result. Its controls are private; they carry their names as
// object names, so tests and screen readers find them.
#include "app/user_dialogs.h"
#include "config/settings.h"
#include "conversion/repair_chain.h"
#include "cutlist/cut_editor.h"
#include "cutlist/cut_store.h"
#include "playback/title_session.h"
#include "processing/job_runner.h"
#include "processing/scene_jobs.h"
#include "view/layout_scaling.h"
#include "view/view_state.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QProgressBar;
class QPushButton;
class QTimer;

namespace snipel {

class MpvPlayer;
class MpvVideoWindow;
class StatusBar;
class TfrmMyMessageBox;
class TFFmpegProgressThread;
class TTrackBar;
class TUpDown;
struct TimeFields;

class TFormPlayWin : public QMainWindow {
    Q_OBJECT
public:
    // `commandLineFile`: the file named at start, opened as the title.
    explicit TFormPlayWin(UserDialogs& dialogs, Locations locations = Locations::forThisUser(),
                          QString commandLineFile = {}, QWidget* parent = nullptr);
    ~TFormPlayWin() override;

    // A second start handed `path` over; `taken` answers it once the file
    // has loaded or failed.
    void WndParams(const QString& path, std::function<void()> taken = {});
    // Runs a command; an error that escapes it ends the command and shows
    // its text in the error box.
    void runCommand(const std::function<void()>& command);

    // The models, to read (tests and benchmarks watch them).
    const TitleSession& titleSession() const { return session_; }
    const CutEditor& cutEditor() const { return editor_; }
    const ViewState& viewState() const { return view_; }
    const Locations& locations() const { return settings_.locations(); }
    Settings& settings() { return settings_; }
    MpvPlayer& player() { return *FilterGraph; }
    // The surface the picture is drawn on; none without a display.
    MpvVideoWindow* videoSurface() const { return videoSurface_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void btn_startStopClick();
    void VideoWindowClick();
    void VideoWindowDblClick();
    void VideoWindowKeyDown(QKeyEvent* event);
    void DSTrackBarKeyDown(QKeyEvent* event);
    void DSTrackBarKeyUp(QKeyEvent* event);
    void DsTrackBarEnter();
    void DsTrackBarExit();

    // Positions and volume
    void ac_storeCurrentVideoPositionExecute();
    void ac_gotosavedPositionExecute();
    void ac_gotoPosAtPrgEndExecute();
    void SoundLevelChange();
    void SoundLevelEnter();
    void SoundLevelExit();

    // Views
    void ac_standardansichtExecute();
    void ac_SchnittsteuerungZeigenExecute();
    void ac_nurVideofensterExecute();
    void ac_VollbildExecute();
    void ActionList1Update();

    // Cut editing and the strip
    void btn_schnittstartClick();
    void btn_schnittstopClick();
    void btn_schnittSpeichernClick();
    void btn_neuerSchnittClick();
    void btn_schnittLoeschenClick();
    void btn_deleteAllCutsClick();
    void btn_sortCutsClick();
    void btn_cutnrClick();
    void btn_cutnrMouseDown(Qt::MouseButton button);
    void UpDownChangingEx(int newValue);
    void pbMouseDown(Qt::MouseButton button, int x);
    void pnl_bottomResize();

    // Scene commands
    void ac_markierteSzenenEntfernenExecute();
    void ac_markierteSzenenAlsEinzelneVideosSpeichernExecute();
    void ac_markierteSzenenAlsNeuenFilmSpeichernExecute();
    void ac_markierteSzenenAlsEinzelneAudio_mp3Execute();
    void ac_AudioFromWholeVideoExecute();

    // Conversion
    void ac_videokonvertierenExecute();
    void ac_videokonvertierenMPGExecute();
    void btn_abbruchClick();

private:
    // Lifecycle
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormDestroy();
    void saveFormSize();
    bool OpenCutListDatabase();
    // Opens the file named on the command line unless it is the title already.
    void openCommandLineTitle();
    void applyTallScreenScaling();

    // Building the window
    void createControls();
    void createCutControls();
    void createActions();
    void createMenus();
    void connectControls();
    void connectCutControls();
    void connectModels();
    // Runs the handler as a command whenever the sender's signal fires.
    template <typename Sender, typename Signal>
    void connectCommand(Sender* sender, Signal signal, void (TFormPlayWin::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    }

    // Activates the session's title; `then` runs once the player has
    // answered, or at once when the activation ended with an error.
    void activateTitle(const std::function<void(bool loaded)>& then = {});
    // What the title session reports
    void showActivationStarted();
    void showTitleActivated(int level);
    void showVideoEnded(int level);
    // The part of ending a video that is shown whether or not one was playing.
    void showNoVideo();

    // Moving through the video
    void gotoPosition(qint64 posi, bool play);
    void setPosition(bool anfang, bool ende, qint64 step);
    void trackBarLeftPressed(TTrackBar* bar, int x);
    // Pauses while playing, plays while paused; `orStopped` plays a stopped player too.
    void togglePlayback(bool orStopped);
    bool graphActive() const { return session_.graphActive(); }

    // Views and command states
    void switchFullscreen();
    void FitFormToVideo();
    void FormResize();
    void ShowCutPanel();
    void ShowControls(bool visible);
    void Steuerelementezeigen(bool vis);
    void ShowProgressControls(bool visible);
    void ResetPlaybackFlags();
    void enableMenuItems();
    void disableMenuItems();
    void updateSizeLimits();
    // The least client width while the cut panel shows.
    int cutViewMinWidth() const;
    void setCursorShown(bool shown);
    // The window's frame on or off, keeping its native window.
    void setFramed(bool framed);
    // The window's outer bounds, frame included.
    QRect frameBounds() const;
    // The window manager's frame: as measured, or as last seen while it is awaited.
    QSize frameSize() const;
    void setFrameBounds(const QRect& bounds);
    void applyPendingBoundsOnceFramed();
    void rememberFrame();
    void keepVideoAspect();
    // Enables a command only once its behaviour exists.
    void setCommandEnabled(QAction* action, bool enabled);

    // Cut editing and the strip
    void deleteAllCuts();
    // Takes the position shown as the edited cut's start (or end).
    void takeCutBound(bool start);
    // Reloads the title's cuts and shows them.
    void reloadCutList();
    // Shows the editor's cuts: the spinner's range, the strip.
    void showCutList();
    void UpdateCutNrRange();
    // The number display shows the editor's number.
    void showCutNr();
    // Goes to the start (or end) of the cut the display names.
    void goToDisplayedCut(bool toEnd);
    void showStartFields(const TimeFields& f);
    void showStopFields(const TimeFields& f);
    void pbPaint(QPainter& p);
    void SchnitteZeichnen(QPainter& p);
    void DrawCutMarker(QPainter& p, const QColor& colour, qint64 position);
    void PaintBox_löschen();

    // Scene commands
    void SetNoticeLabels(const QString& text1, const QString& text2);
    void MyMessageBoxSettings(const QString& text1, const QString& text2);
    // The loaded video, as an absolute path.
    QString loadedVideo() const;
    // The loaded video and how to cut it.
    SceneSource sceneSource();
    // Each scene into a file of its own; false when nothing was started.
    bool exportScenes(bool soundExtract);
    // The fixed folder is missing: says so with `message` after its name.
    bool fixedFolderMissing(const QString& message);
    // The folder of a removal or a new film, into FspeicherortDef; false
    // when there is none (missing, or the user cancelled).
    bool chooseJoinFolder(const QString& fallback);
    QString joinListFile() const;
    // Refuses a job that would write onto the loaded video; shows the notice
    // and starts it otherwise.
    bool startSceneJob(SceneJob job);
    void sceneStageStarted(int index, int count, const QString& label, const QString& display);
    void sceneJobFinished(const JobOutcome& outcome);

    // Conversion
    void VideoKonvertieren(bool PrefereMPG);
    // Starts a whole-film job: the repair chain, or `command` when given.
    void startConversion(const ConversionRequest& request,
                         const std::optional<FfmpegCommand>& command);
    void ThreadFinished(const JobOutcome& outcome);
    QString progressLogFile() const;

    UserDialogs& dialogs_;
    // Told once the window shows: the settings file was damaged and set aside.
    const QString damagedSettings_;
    Settings settings_;
    const QString commandLineFile_;
    LayoutSizes layout_ = BaseLayoutSizes;
    // The player (the original's "filter graph").
    std::unique_ptr<MpvPlayer> FilterGraph;
    CutStore store_;
    CutEditor editor_{store_};
    TitleSession session_;
    ViewState view_;
    JobRunner sceneJobs_;
    SceneJob sceneJob_; // the one running or last run
    QElapsedTimer sceneClock_;
    // The output folder last used.
    QString FspeicherortDef;
    // The output folder last picked in the settings dialog during this run.
    QString settingsFolderPicked_;
    TfrmMyMessageBox* frmMyMessageBox = nullptr;
    // The whole-film job running or last run.
    TFFmpegProgressThread* conversion_ = nullptr;
    bool prozessabbruch = false;
    QElapsedTimer zeitstart_;

    // ffmpeg was found at start: the cut commands are offered.
    bool VideoCut = false;
    int TaskbarHeight = 0;
    int stripHeight_ = 20; // the cut strip's, scaled on tall screens
    // The colour the strip is blanked with.
    static constexpr QColor HGF{231, 234, 238};
    // The slider that last had the focus: a click is applied to it.
    TTrackBar* ActiveTrackBar = nullptr;

    // Controls (object names as the control names)
    QWidget* pnl_top = nullptr;
    QWidget* VideoWindow = nullptr;
    MpvVideoWindow* videoSurface_ = nullptr;
    TTrackBar* DsTrackBar = nullptr;
    QWidget* pnl_bottom = nullptr;
    QWidget* pb = nullptr;
    QWidget* pnl_allCutCtrls = nullptr;
    QWidget* pnl_ctrl = nullptr;
    QWidget* pnl_schnittnr = nullptr;
    QPushButton* btn_FilmStart = nullptr;
    QPushButton* btn_3L = nullptr;
    QPushButton* btn_2L = nullptr;
    QPushButton* btn_1L = nullptr;
    QPushButton* btn_1R = nullptr;
    QPushButton* btn_2R = nullptr;
    QPushButton* btn_3R = nullptr;
    QPushButton* btn_FilmEnde = nullptr;
    QLineEdit* ed_hhVon = nullptr;
    QLineEdit* ed_mmVon = nullptr;
    QLineEdit* ed_ssVon = nullptr;
    QLineEdit* ed_hhBis = nullptr;
    QLineEdit* ed_mmBis = nullptr;
    QLineEdit* ed_ssBis = nullptr;
    QPushButton* btn_schnittstart = nullptr;
    QPushButton* btn_schnittstop = nullptr;
    QPushButton* btn_neuerSchnitt = nullptr;
    QPushButton* btn_schnittSpeichern = nullptr;
    QPushButton* btn_schnittLoeschen = nullptr;
    QPushButton* btn_deleteAllCuts = nullptr;
    QPushButton* btn_sortCuts = nullptr;
    QPushButton* btn_cutnr = nullptr;
    TUpDown* UpDown = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* lbl_gauge = nullptr;
    QPushButton* btn_abbruch = nullptr;
    StatusBar* statusBarPanels = nullptr;
    QPushButton* btn_startStop = nullptr;
    TTrackBar* SoundLevel = nullptr;
    QMenu* PopupMenu = nullptr;
    QTimer* tmr1xClick = nullptr;
    QTimer* DSBarTimer = nullptr;

    // Actions
    QAction* ac_open = nullptr;
    QAction* ac_zuletztGesehen = nullptr;
    QAction* ac_VideoBeenden = nullptr;
    QAction* ffmpegdownload1 = nullptr;
    QAction* ac_ProgrammBeenden = nullptr;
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
    QAction* popupmen_Mauszeigerein = nullptr;
    QAction* popupmen_Mauszeigeraus = nullptr;

    // Window mechanics
    bool created_ = false;
    QRect lastGeometry_;
    bool correctingAspect_ = false;
    bool fitWhenVideoSizeKnown_ = false;
    bool stripBlank_ = false; // ended video: the strip shows its blank colour
    std::optional<QRect> pendingFrameBounds_;
    QSize knownFrame_; // the window manager's frame, as last measured
    bool closeHandled_ = false;
    bool doubleClicked_ = false; // its release is coming
};

} // namespace snipel
