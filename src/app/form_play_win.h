#pragma once
// The main window. Its methods live in the subsystem folders they belong to;
// this header gathers the window's state and the operations other parts call.
#include "app/user_dialogs.h"
#include "cutlist/cut_store.h"
#include "cutlist/cut_types.h"

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QLineEdit;
class QPainter;
class QSpinBox;
class QTimer;

namespace snipel {

class MpvPlayer;
class MpvVideoWindow;
class StatusBar;
class TTrackBar;

class TFormPlayWin : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormPlayWin(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFormPlayWin() override;

    // Lifecycle
    void saveFormSize();
    void WndParams(const QString& path);

    // Title activation
    void ac_openExecute();
    void ac_zuletztGesehenExecute();
    void ActionAfterLoadedTitle();
    void RenderTitle(const QString& path);
    void SetTitleNames(const QString& path);
    void ac_VideoBeendenExecute();
    // A video is open in the player.
    bool graphActive() const;
    MpvPlayer& player() { return *FilterGraph; }

    // Moving through the video
    void gotoPosition(qint64 posi, bool play);
    void setPosition(bool anfang, bool ende, qint64 step);
    void DSBarTimerTimer();
    void tmr1xClickTimer();
    void btn_startStopClick();
    void VideoWindowClick();
    void VideoWindowDblClick();
    void VideoWindowKeyDown(QKeyEvent* event);
    void DSTrackBarKeyDown(QKeyEvent* event);
    void DSTrackBarKeyUp(QKeyEvent* event);
    void trackBarLeftPressed(TTrackBar* bar, int x);
    // Pauses while playing, plays while paused; `orStopped` plays a stopped player too.
    void togglePlayback(bool orStopped);

    // Positions and volume
    void ac_storeCurrentVideoPositionExecute();
    void ac_gotosavedPositionExecute();
    void ac_gotoPosAtPrgEndExecute();
    void SoundLevelChange();
    void SoundLevelEnter();
    void SoundLevelExit();

    // Views and command states
    void ac_standardansichtExecute();
    void ac_SchnittsteuerungZeigenExecute();
    void ac_nurVideofensterExecute();
    void ac_VollbildExecute();
    void switchFullscreen();
    void FitFormToVideo();
    void ActionList1Update();
    void FormResize();
    void ShowCutPanel();
    void ShowControls(bool visible);
    void Steuerelementezeigen(bool vis);
    void ShowProgressControls(bool visible);
    void ResetPlaybackFlags();
    void enableMenuItems();
    void disableMenuItems();

    // Cut editing and the strip
    void btn_schnittstartClick();
    void btn_schnittstopClick();
    void btn_schnittSpeichernClick();
    void btn_neuerSchnittClick();
    void btn_schnittLoeschenClick();
    void deleteAllCuts();
    void btn_sortCutsClick();
    void UpDownChangingEx(int newValue);
    void GotoCut(bool toEnd);
    void pbPaint(QPainter& p);
    void SchnitteZeichnen(QPainter& p);
    void DrawCutMarker(QPainter& p, const QColor& colour, qint64 position);
    void PaintBox_löschen();
    void pbMouseDown(Qt::MouseButton button, int x);
    // The number the number display shows, or `fallback` when it shows none.
    int displayedCutNr(int fallback) const;

    // Cut list store
    bool OpenCutListDatabase();
    void LoadCutList();
    void UpdateCutNrRange();
    int SetNewCutNr();
    bool CutOverlapsOthers();
    void schnitt_löschen(int nr);
    void sortCutnr();
    int CutNrAtPosition(int x);
    CutStore& cutStore() { return *store_; }

    // Per-title positions and audio level
    void store_audiolevel(int p);
    int load_audiolevel();
    void store_position(const QString& column, qint64 value);
    qint64 load_position(const QString& column);

    // Program and external programs
    void ResolveFFmpegExe();
    void ac_ProgrammBeendenExecute();
    void ac_ffmpegversionExecute();
    void ac_hilfeExecute();
    void ffmpegdownload1Click();

    // Runs a command; an error that escapes it ends the command and shows its
    // text in the error box.
    void runCommand(const std::function<void()>& command);

    UserDialogs& dialogs() { return dialogs_; }

    // Runs the handler as a command whenever the sender's signal fires.
    template <typename Sender, typename Signal>
    void connectCommand(Sender* sender, Signal signal, void (TFormPlayWin::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    }

    // Window state
    std::unique_ptr<MpvPlayer> FilterGraph;
    QString FVideoFileName;
    bool FVideoLoaded = false;
    QList<TCutItem> FCutList;
    QList<TNoCut> FNoCutList;
    QStringList Fswapfiles;
    int cutnr = 1;
    int TaskbarHeight = 0;
    int TrackBarScaleFaktor = 1000;
    bool zuletztgesehen = false;
    bool VideoCut = false;
    QColor HGF{231, 234, 238};
    QString input_file;
    qint64 Dauer = 0;
    bool StopAtCutEnd = false;
    // The cut being composed.
    int Fcutnr = 0;
    qint64 FCutstart = 0;
    qint64 FCutstop = 0;
    bool FCutStartSet = false;
    bool FCutStopSet = false;
    // The cut last gone to.
    qint64 cutstart = 0;
    qint64 cutstop = 0;
    double AspectRatio = 0;
    TTrackBar* ActiveTrackBar = nullptr;

    // Controls (object names as given)
    QWidget* pnl_top = nullptr;
    QWidget* VideoWindow = nullptr;
    MpvVideoWindow* videoSurface = nullptr; // the drawing VideoWindow, when there is a display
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
    QSpinBox* UpDown = nullptr;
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormDestroy();

    void createControls();
    void createCutControls();
    void connectControls();
    void connectCutControls();
    void resetEditedCut();
    void takeCutBound(bool start);
    void pnl_bottomResize();
    void updateSizeLimits();
    void createActions();
    void createMenus();
    void applyTallScreenScaling();

    // The window's outer bounds, frame included.
    QRect frameBounds() const;
    void setFrameBounds(const QRect& bounds);
    void applyPendingBoundsOnceFramed();
    void keepVideoAspect();

    // Enables a command only once its behaviour exists.
    void setCommandEnabled(QAction* action, bool enabled);
    static constexpr const char* BuiltCommand = "snipelBuilt";

    UserDialogs& dialogs_;
    std::unique_ptr<CutStore> store_;
    bool created_ = false;
    QRect lastGeometry_;
    bool correctingAspect_ = false;
    bool fitWhenVideoSizeKnown_ = false;
    bool stripBlank_ = false; // ended video: the strip shows its blank colour
    QString renderedTitle_;   // the title key of the file in the player
    // Changing the frame hides and shows the window; that is no new showing.
    bool recreatingWindow_ = false;
    struct RecreateGuard {
        explicit RecreateGuard(bool& f) : flag(f) { flag = true; }
        ~RecreateGuard() { flag = false; }
        RecreateGuard(const RecreateGuard&) = delete;
        RecreateGuard& operator=(const RecreateGuard&) = delete;
        bool& flag;
    };
    std::optional<QRect> pendingFrameBounds_;
    bool closeHandled_ = false;
};

} // namespace snipel
