// The video fixture makes playable files of every kind the tests rely on.
#include "process/process_runner.h"

#include "isolated_test.h"
#include "test_videos.h"

#include <QDir>

using namespace snipel;

namespace {

class TestVideos : public test::IsolatedTest {
protected:
    // "video,audio" stream types as ffprobe lists them.
    QString streams(const QString& file) {
        const QString out =
            RunAndCapture(test::toolPath(QStringLiteral("ffprobe")),
                          {QStringLiteral("-v"), QStringLiteral("error"),
                           QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type"),
                           QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
        // A transport stream lists its streams once more under its program.
        QStringList types = out.split(u'\n', Qt::SkipEmptyParts);
        types.removeDuplicates();
        return types.join(u',');
    }
};

TEST_F(TestVideos, MakesEveryContainerWithAndWithoutSoundAndOddNames) {
    const QString folder = home.root() + QStringLiteral("/v");
    QDir().mkpath(folder);
    EXPECT_EQ(streams(test::makeVideo(folder, {QStringLiteral("a.mp4"), 1.0})),
              QStringLiteral("video,audio"));
    EXPECT_EQ(streams(test::makeVideo(folder, {QStringLiteral("stumm.mp4"), 1.0, false})),
              QStringLiteral("video"));
    for (const QString& name : test::OddVideoNames) {
        const QString file = test::makeVideo(folder, {name, 1.0});
        EXPECT_TRUE(QFileInfo(file).fileName() == name);
        EXPECT_EQ(streams(file), QStringLiteral("video,audio")) << name.toStdString();
    }
}

} // namespace
