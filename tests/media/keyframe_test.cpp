// The keyframe index read from a file's packets.
#include "media/keyframe_index.h"
#include "media/keyframe_scanner.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace snipel;

TEST(KeyframeIndex, KnowsAKeyframeOnlyOnceThePacketsUpToTheTimeAreRead) {
    KeyframeIndex index;
    for (const VideoPacket& p :
         {VideoPacket{0.0, true}, VideoPacket{0.08}, VideoPacket{0.04},
          VideoPacket{std::nullopt, true}, VideoPacket{10.0, true}, VideoPacket{9.96}})
        index.add(p);
    EXPECT_EQ(index.keyframeAtOrBefore(5.0), 0.0);
    EXPECT_EQ(index.keyframeAtOrBefore(7.9), 0.0);
    // Packets up to 10 s read: a keyframe up to 8 s could still come (reordering).
    EXPECT_EQ(index.keyframeAtOrBefore(8.5), std::nullopt);
    index.add({12.5, false});
    EXPECT_EQ(index.keyframeAtOrBefore(10.0), 10.0);
    EXPECT_EQ(index.keyframeAtOrBefore(10.4), 10.0);
    index.finish();
    EXPECT_EQ(index.keyframeAtOrBefore(400.0), 10.0);
    EXPECT_EQ(index.keyframeAtOrBefore(-1.0), std::nullopt);
    index.clear();
    EXPECT_EQ(index.keyframeAtOrBefore(0.0), std::nullopt);
}

class KeyframeScan : public test::IsolatedTest {};

TEST_F(KeyframeScan, ReadsTheKeyframesOfARealFile) {
    // 25 fps, keyframe every 2 s, B-frames: packets come out of time order.
    const QString ts =
        test::makeVideo(home.root(), {QStringLiteral("k.ts"), 6.0, true, 160, 120, 25, 50});
    KeyframeScanner scanner;
    scanner.start(ts);
    ASSERT_TRUE(test::waitUntil([&] { return scanner.index().complete(); }, 20000));
    const KeyframeIndex& index = scanner.index();
    // Keyframes every 2 s, in the file's own times (a transport stream does not start at 0).
    const std::optional<double> last = index.keyframeAtOrBefore(1000);
    ASSERT_TRUE(last);
    const std::optional<double> middle = index.keyframeAtOrBefore(*last - 0.1);
    ASSERT_TRUE(middle);
    const std::optional<double> first = index.keyframeAtOrBefore(*middle - 0.1);
    ASSERT_TRUE(first);
    EXPECT_NEAR(*last - *middle, 2.0, 0.01);
    EXPECT_NEAR(*middle - *first, 2.0, 0.01);
    EXPECT_GT(*first, 0.5);
    EXPECT_EQ(index.keyframeAtOrBefore(*first - 0.1), std::nullopt);

    // A file that is no video reads as nothing, and never as complete.
    const QString text = home.root() + QStringLiteral("/text.mp4");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(10000, 'x'));
    f.close();
    scanner.start(text);
    QTest::qWait(500);
    EXPECT_FALSE(scanner.index().complete());
    EXPECT_EQ(scanner.index().keyframeAtOrBefore(1000), std::nullopt);
}
