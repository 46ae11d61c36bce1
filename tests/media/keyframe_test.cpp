// The keyframe index read from a file's packets.
#include "media/entry_points.h"
#include "media/keyframe_index.h"
#include "media/keyframe_scanner.h"

#include "isolated_test.h"
#include "test_videos.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

using namespace snipel;

// Lookups stay unanswered until packets about 2 s past the asked time have been read, since
// B-frames bring packets out of time order. With 10.0 as the newest time read, 7.9 gets its answer
// and 8.5 does not.
TEST(KeyframeIndex, KnowsAKeyframeOnlyOnceThePacketsUpToTheTimeAreRead) {
    KeyframeIndex index;
    // One of these packets is a keyframe without a time. It cannot be placed on the time line, so
    // it must neither become an answer nor change the lookups around it.
    for (const VideoPacket& p :
         {VideoPacket{0.0, true}, VideoPacket{0.08}, VideoPacket{0.04},
          VideoPacket{std::nullopt, true}, VideoPacket{10.0, true}, VideoPacket{9.96}})
        index.add(p);
    EXPECT_EQ(index.keyframeAtOrBefore(5.0), 0.0);
    EXPECT_EQ(index.keyframeAtOrBefore(7.9), 0.0);
    // Packets up to 10 s read: a keyframe up to 8 s could still come (reordering).
    EXPECT_EQ(index.keyframeAtOrBefore(8.5), std::nullopt);
    // After 0.04 s the next keyframe read is the one at 10 s, but one at 5 s
    // could still come among the packets up to 12 s.
    EXPECT_EQ(index.keyframeAtOrAfter(0.0), 0.0);
    EXPECT_EQ(index.keyframeAtOrAfter(0.04), std::nullopt);
    // 12.5 moves the settled range up to 10.5 s, which covers the lookups at 10.0 and 10.4. The
    // packet need not be a keyframe for this.
    index.add({12.5, false});
    EXPECT_EQ(index.keyframeAtOrBefore(10.0), 10.0);
    EXPECT_EQ(index.keyframeAtOrBefore(10.4), 10.0);
    EXPECT_EQ(index.keyframeAtOrAfter(0.04), 10.0);
    EXPECT_EQ(index.keyframeAtOrAfter(10.5), std::nullopt); // more may follow
    // Once the reading is finished there is nothing left to wait for: 400.0 gets the last
    // keyframe, and an empty answer now means that there is none on that side of the time.
    index.finish();
    EXPECT_EQ(index.keyframeAtOrBefore(400.0), 10.0);
    EXPECT_EQ(index.keyframeAtOrBefore(-1.0), std::nullopt);
    EXPECT_EQ(index.keyframeAtOrAfter(10.5), std::nullopt); // none follows
    EXPECT_EQ(index.keyframeAtOrAfter(-1.0), 0.0);
    // After clear() even 0.0, answered before, gets nothing, so a reused index does not answer
    // from the earlier packets.
    index.clear();
    EXPECT_EQ(index.keyframeAtOrBefore(0.0), std::nullopt);
}

// An end needs each picture shown up to lastShown to be decoded already, and decodeBefore is the
// decoding time of the packet that follows. In the first case 0.16 is decoded second, but 0.08,
// 0.04 and 0.12 are shown before it and come later; the end is complete after 0.12, and the next
// packet's decoding time gives {0.16, 0.12}. The last packet, 0.48, gets no end because nothing
// follows it.
TEST(KeyframeIndex, ACopyCanEndWhereEveryPictureShownSoFarIsDecoded) {
    // Packets in decoding order (pts, key, dts), 25 fps.
    const auto at = [](double pts, double dts, bool key = false) {
        // The decoding time comes second here but last in VideoPacket, so that the tables below
        // read as pairs of times.
        return VideoPacket{pts, key, dts};
    };
    using Ends = std::vector<std::pair<double, double>>; // last shown, decoded before
    struct Case {
        const char* what;
        std::vector<VideoPacket> packets;
        Ends ends;
    };
    // The third case shows why ends are provisional: 0.12 and 0.16 look like ends until 0.08
    // arrives, which is shown before both. Both are withdrawn, and 0.16 returns with the decoding
    // time of the packet after 0.08, as {0.16, 0.20}. In the last case the packet at 0.04 has no
    // decoding time, so the end after 0.0 is missing, while the end after 0.04 takes its time from
    // the packet at 0.08.
    const Case cases[] = {
        {"B-frames: an end after each picture the others refer to",
         {at(0.0, -0.08, true), at(0.16, -0.04), at(0.08, 0.0), at(0.04, 0.04), at(0.12, 0.08),
          at(0.32, 0.12), at(0.24, 0.16), at(0.20, 0.20), at(0.28, 0.24), at(0.48, 0.28)},
         {{0.0, -0.04}, {0.16, 0.12}, {0.32, 0.28}}},
        {"no reordering: an end after every picture",
         {at(0.0, 0.0, true), at(0.04, 0.04), at(0.08, 0.08)},
         {{0.0, 0.04}, {0.04, 0.08}}},
        {"a picture decoded late takes back the ends it is shown before",
         {at(0.0, 0.0, true), at(0.04, 0.04), at(0.12, 0.08), at(0.16, 0.12), at(0.08, 0.16),
          at(0.20, 0.20)},
         {{0.0, 0.04}, {0.04, 0.08}, {0.16, 0.20}}},
        {"an open group's pictures shown before its keyframe",
         {at(0.0, 0.0, true), at(0.04, 0.04), at(0.16, 0.08, true), at(0.08, 0.12), at(0.12, 0.16),
          at(0.20, 0.20)},
         {{0.0, 0.04}, {0.16, 0.20}}},
        {"without a decoding time no end is known",
         {at(0.0, 0.0, true), VideoPacket{0.04}, at(0.08, 0.08)},
         {{0.04, 0.08}}},
    };
    for (const Case& c : cases) {
        KeyframeIndex index;
        // Ends are collected on request, and the request has to come before the packets are added.
        index.keepCopyEnds();
        for (const VideoPacket& p : c.packets)
            index.add(p);
        Ends got;
        for (const KeyframeIndex::CopyEnd& e : index.copyEnds())
            got.emplace_back(e.lastShown, e.decodeBefore);
        EXPECT_EQ(got, c.ends) << c.what;
    }
    KeyframeIndex plain; // the player's: none kept
    plain.add(at(0.0, 0.0, true));
    plain.add(at(0.04, 0.04));
    // The same two packets gave the end {0.0, 0.04} above; without keepCopyEnds() the list stays
    // empty.
    EXPECT_TRUE(plain.copyEnds().empty());
}

class KeyframeScan : public test::IsolatedTest {
protected:
    // A file named as a video that holds none; empty when it cannot be written.
    QString noVideo() {
        const QString text = home.root() + QStringLiteral("/text.mp4");
        QFile f(text);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(10000, 'x')) != 10000)
            return {};
        return text;
    }
};

// The packet order decides: 1.92 and 1.96 follow the keyframe at 2.0 and are shown before it, so
// that group is open. After 4.0 come 4.12 and 4.04, out of order among themselves but both later
// than the keyframe, so it is closed. The answers are there without finish().
TEST(KeyframeIndex, AGroupIsOpenWhenAPictureDecodedAfterItsKeyframeIsShownBeforeIt) {
    KeyframeIndex index;
    // In decoding order: a closed group (its B-frames after the keyframe),
    // then an open one (B-frames shown before its keyframe), then closed.
    for (const VideoPacket& p :
         {VideoPacket{0.0, true}, VideoPacket{0.12}, VideoPacket{0.04}, VideoPacket{0.08},
          VideoPacket{2.0, true}, VideoPacket{1.92}, VideoPacket{1.96}, VideoPacket{2.12},
          VideoPacket{4.0, true}, VideoPacket{4.12}, VideoPacket{4.04}})
        index.add(p);
    EXPECT_FALSE(index.isOpen(0.0));
    EXPECT_TRUE(index.isOpen(2.0));
    EXPECT_FALSE(index.isOpen(4.0));
    EXPECT_FALSE(index.isOpen(3.0)) << "no keyframe there";
}

TEST(KeyframeIndex, ASoundTracksStepBreaksWhereAPacketIsLostOrAPartPlaysApart) {
    const double p = 0.024; // MP2's packet at 48 kHz
    const struct {
        const char* what;
        std::vector<std::optional<double>> times;
        std::vector<SoundBreak> breaks;
        double length = 0.024;
    } cases[] = {
        {"in step", {0, p, 2 * p, 3 * p}, {{0, 0}}},
        {"a packet lost", {0, p, 3 * p, 4 * p}, {{0, 0}, {2, 3 * p}}},
        {"a part recorded apart",
         {0, p, 2 * p + 0.008, 3 * p + 0.008},
         {{0, 0}, {2, 2 * p + 0.008}}},
        {"one without a time", {0, std::nullopt, 2 * p}, {{0, 0}}},
        {"without lengths", {0, p, 2 * p, 4 * p}, {{0, 0}, {3, 4 * p}}, 0},
        // Matroska's times, rounded to the millisecond.
        {"rounded", {0, 0.021, 0.043, 0.064}, {{0, 0}}, 1024.0 / 48000},
    };
    for (const auto& c : cases) {
        KeyframeIndex index;
        for (const std::optional<double>& t : c.times)
            index.addSound({1, t, c.length});
        ASSERT_EQ(index.soundBreaks().size(), 2u) << c.what;
        EXPECT_TRUE(index.soundBreaks().at(0).empty()) << c.what << ": a track of its own";
        EXPECT_EQ(index.soundBreaks().at(1), c.breaks) << c.what;
    }
}

// The kind of a unit is in its first byte: the low five bits for H.264, so 0x65 gives 5, an IDR
// slice, and 0x41 gives 1; for HEVC the six bits above the lowest, so 0x26 gives 19 and 0x2A gives
// 21, a CRA picture.
TEST(EntryPoints, OnlyAPictureThatEmptiesTheDecoderRestartsIt) {
    using B = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        EntryCodec codec;
        // Bytes in the length before each unit; 0 means that start codes separate the units.
        int lengthSize;
        B packet;
        bool restarts;
    };
    // Parameter sets, SEI and delimiters are passed over until a picture's unit decides. Packets
    // that cannot be split, such as one announcing 9 bytes with a single byte left, count as no
    // restart. An unread codec counts as a restart, whatever its bytes.
    const Case cases[] = {
        {"H.264 in MP4: SPS, PPS, IDR slice", EntryCodec::H264, 4,
         B{0, 0, 0, 2, 0x67, 0x64, 0, 0, 0, 2, 0x68, 0xEE, 0, 0, 0, 2, 0x65, 0x88}, true},
        {"H.264 in MP4: SEI, then a recovery point's I slice", EntryCodec::H264, 4,
         B{0, 0, 0, 2, 0x06, 0x05, 0, 0, 0, 2, 0x41, 0x9A}, false},
        {"H.264 with two-byte lengths", EntryCodec::H264, 2, B{0, 2, 0x65, 0x88}, true},
        {"H.264 in TS: AUD, SEI, IDR after three- and four-byte start codes", EntryCodec::H264, 0,
         B{0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x06, 0x05, 0, 0, 1, 0x65, 0x88}, true},
        {"H.264 in TS: a non-IDR slice", EntryCodec::H264, 0, B{0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x21},
         false},
        {"HEVC IDR_W_RADL", EntryCodec::Hevc, 0, B{0, 0, 1, 0x40, 0x01, 0, 0, 1, 0x26, 0x01}, true},
        {"HEVC CRA", EntryCodec::Hevc, 4, B{0, 0, 0, 2, 0x2A, 0x01}, false},
        {"a length past the packet", EntryCodec::H264, 4, B{0, 0, 0, 9, 0x65}, false},
        {"no start code", EntryCodec::H264, 0, B{0x65, 0x88}, false},
        {"a codec not read here", EntryCodec::Other, 0, B{1, 2, 3}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestartsDecoding(c.codec, c.lengthSize, c.packet.data(), c.packet.size()),
                  c.restarts)
            << c.name;

    // The unit lengths' size from the stream header: avcC's fifth byte,
    // hvcC's twenty-second; a header of start codes means start codes.
    const B avcC{1, 0x64, 0, 0x1F, 0xFD, 0xE1};
    // The size is the low two bits plus one: 0xFD ends in 01, which gives 2.
    EXPECT_EQ(NalLengthSize(EntryCodec::H264, avcC.data(), avcC.size()), 2);
    B hvcC(23, 0);
    hvcC[0] = 1;
    // The low two bits of 0x0F are 11, so the length size is 4.
    hvcC[21] = 0x0F;
    EXPECT_EQ(NalLengthSize(EntryCodec::Hevc, hvcC.data(), hvcC.size()), 4);
    const B annexB{0, 0, 0, 1, 0x67};
    EXPECT_EQ(NalLengthSize(EntryCodec::H264, annexB.data(), annexB.size()), 0);
}

// Being a keyframe, beginning a closed group and restarting the decoder are three separate
// properties. Later keyframes here may have the second without the third, so isOpen() cannot stand
// in for restartsDecoding().
TEST_F(KeyframeScan, AnOpenGopEncodersKeyframesAfterTheFirstDoNotRestartTheDecoder) {
    // x264 with open groups: one IDR picture, then recovery points, some of
    // them beginning closed groups (frames 100 and 200).
    for (const char* name : {"offen.mp4", "offen.ts"}) {
        SCOPED_TRACE(name);
        test::VideoSpec spec{QString::fromUtf8(name), 10.0, false, 160, 120, 25, 50};
        spec.outputOptions = {QStringLiteral("-bf"), QStringLiteral("3"),
                              QStringLiteral("-x264-params"),
                              QStringLiteral("open-gop=1:b-adapt=1")};
        const QString film = test::makeVideo(home.root(), spec);
        // The flag asks the reading to stop when it is true; false lets it run to the end of the
        // file.
        const std::atomic<bool> go{false};
        const KeyframeIndex index = ReadKeyframeIndex(film, go);
        ASSERT_GE(index.keyframes().size(), 3u);
        EXPECT_TRUE(index.restartsDecoding(index.keyframes().front()));
        for (std::size_t i = 1; i < index.keyframes().size(); ++i)
            EXPECT_FALSE(index.restartsDecoding(index.keyframes().at(i))) << i;
        // Frame 100 at 25 fps is 4 s into the film. The start time is added because the index
        // keeps the file's own times, and a transport stream does not begin at 0.
        EXPECT_FALSE(index.isOpen(index.startTime() + 4.0));
    }
}

TEST_F(KeyframeScan, FindsWhereTheKindOfPictureChanges) {
    // A recording across two programmes: the second part has another size
    // (H.264) or aspect (MPEG-2), its clock running on.
    struct Case {
        const char* name;
        QStringList codec;
        QSize size[2];
        const char* aspect[2];
        // The second part's encoder settings, where they differ.
        QStringList second = {};
    };
    const QStringList mpeg2{QStringLiteral("-c:v"), QStringLiteral("mpeg2video")};
    const Case cases[] = {
        {"h264.ts", {}, {{192, 108}, {160, 120}}, {"16:9", "4:3"}},
        {"mpeg2.ts", mpeg2, {{192, 144}, {192, 144}}, {"4:3", "16:9"}},
        {"gleich.ts", mpeg2, {{192, 144}, {192, 144}}, {"4:3", "4:3"}},
        // Frames made anew by another encoder's settings, as "exakt" makes
        // them: the same kind of picture.
        {"neu.ts",
         {},
         {{192, 108}, {192, 108}},
         {"16:9", "16:9"},
         {QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-profile:v"),
          QStringLiteral("baseline"), QStringLiteral("-x264-params"),
          QStringLiteral("ref=1:bframes=0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray joined;
        for (int part = 0; part < 2; ++part) {
            test::VideoSpec spec{QStringLiteral("teil.ts"), 4.0, false, c.size[part].width(),
                                 c.size[part].height(),     25,  25};
            spec.outputOptions =
                c.codec +
                QStringList{QStringLiteral("-aspect"), QString::fromUtf8(c.aspect[part]),
                            QStringLiteral("-output_ts_offset"),
                            QString::number(36000 + 4 * part)} +
                (part == 1 ? c.second : QStringList{});
            QFile f(test::makeVideo(home.root(), spec));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            joined += f.readAll();
        }
        const QString film = home.root() + u'/' + QString::fromUtf8(c.name);
        QFile out(film);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(joined);
        out.close();
        const std::atomic<bool> go{false};
        const KeyframeIndex index = ReadKeyframeIndex(film, go);
        ASSERT_TRUE(index.complete());
        ASSERT_EQ(index.keyframes().size(), 8u);
        if (QByteArray(c.name) == "gleich.ts" || QByteArray(c.name) == "neu.ts") {
            EXPECT_TRUE(index.parameterChanges().empty());
            continue;
        }
        // At the second part's first keyframe, and nowhere else.
        EXPECT_EQ(index.parameterChanges(), std::vector<double>{index.keyframes().at(4)});
    }
}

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
    EXPECT_EQ(index.keyframeAtOrAfter(*first + 0.1), middle);
    EXPECT_EQ(scanner.file(), ts);

    // A cutting job reads the same keyframes, waiting for them on its worker.
    const std::atomic<bool> go{false};
    const KeyframeIndex read = ReadKeyframeIndex(ts, go);
    EXPECT_TRUE(read.complete());
    EXPECT_TRUE(read.parameterChanges().empty());
    EXPECT_EQ(read.keyframeAtOrBefore(1000), last);
    EXPECT_EQ(read.keyframeAtOrAfter(0), first);
    const std::atomic<bool> stopped{true};
    EXPECT_FALSE(ReadKeyframeIndex(ts, stopped).complete());

    // A file that is no video reads as nothing, and never as complete.
    const QString text = noVideo();
    ASSERT_FALSE(text.isEmpty());
    scanner.start(text);
    QTest::qWait(500);
    EXPECT_FALSE(scanner.index().complete());
    EXPECT_EQ(scanner.index().keyframeAtOrBefore(1000), std::nullopt);
}

TEST_F(KeyframeScan, TheReadingIsHandedToAJobThatWaitsForItOrReadsItself) {
    const QString film =
        test::makeVideo(home.root(), {QStringLiteral("lang.ts"), 20.0, true, 160, 120, 25, 50});
    const QString other =
        test::makeVideo(home.root(), {QStringLiteral("anders.mp4"), 2.0, true, 160, 120, 25, 50});
    const std::atomic<bool> go{false};
    // A job on a worker waits for the whole film while the player reads it.
    const auto taken = [&](const std::shared_ptr<KeyframeHandoff>& handoff) {
        std::future<std::optional<KeyframeIndex>> index =
            std::async(std::launch::async, [&] { return handoff->take(go); });
        EXPECT_TRUE(test::waitUntil(
            [&] { return index.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            20000));
        return index.get();
    };
    KeyframeScanner scanner;
    EXPECT_EQ(scanner.share(film, std::nullopt), nullptr); // nothing read yet
    scanner.start(film);
    const std::optional<KeyframeIndex> whole = taken(scanner.share(film, std::nullopt));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->complete());
    EXPECT_EQ(whole->keyframes(), scanner.index().keyframes());
    EXPECT_FALSE(whole->copyEnds().empty()); // where copies can end, for the cutting
    // Read already: at once, for any part.
    const std::optional<KeyframeIndex> part = taken(scanner.share(film, 2.0));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->keyframes(), whole->keyframes());
    // Another film: the job reads for itself.
    EXPECT_EQ(scanner.share(other, std::nullopt), nullptr);

    // The player moves on to another film, or forgets the film, before
    // the reading is done: the job waiting is told so and reads for itself.
    for (const bool forget : {false, true}) {
        scanner.start(film);
        const std::shared_ptr<KeyframeHandoff> waiting = scanner.share(film, std::nullopt);
        ASSERT_NE(waiting, nullptr);
        if (forget)
            scanner.forget();
        else
            scanner.start(other);
        EXPECT_EQ(taken(waiting), std::nullopt);
    }
    // A reading that ends unfinished (no video) hands nothing over.
    const QString text = noVideo();
    ASSERT_FALSE(text.isEmpty());
    scanner.start(text);
    EXPECT_EQ(taken(scanner.share(text, std::nullopt)), std::nullopt);
}
