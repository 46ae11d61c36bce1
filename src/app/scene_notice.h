#pragma once
// The notice "Verarbeitung läuft" as a display of a scene job: it shows what
// each stage makes and from what, how far it is, and stops the job when the
// user asks; it goes when the job has ended.
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace snipel {

class JobCentre;
class ScenesJob;
class Settings;
class TfrmMyMessageBox;

class SceneNotice : public QObject {
    Q_OBJECT
public:
    // `videoWidth` tells how wide the video area is: the notice is sized to it.
    SceneNotice(QWidget* owner, JobCentre& jobs, const Settings& settings,
                std::function<int()> videoWidth);

    void follow(ScenesJob* job);
    // The program ends: the notice goes with the window, whatever it showed.
    void dismiss();
    void SetNoticeLabels(const QString& text1, const QString& text2);
    // Sizes the notice to the video, fills both lines and the hint.
    void MyMessageBoxSettings(const QString& text1, const QString& text2);
    TfrmMyMessageBox* window() const { return frmMyMessageBox; }

private:
    JobCentre& jobs_;
    const Settings& settings_;
    std::function<int()> videoWidth_;
    TfrmMyMessageBox* frmMyMessageBox = nullptr;
    QPointer<ScenesJob> job_;
};

} // namespace snipel
