// The picture values and the picture's place, over mpv's equalizer and its
// video scale and pan.
#include "player/mpv_player.h"

#include <bit>

namespace snipel {

namespace {

// The flags 1, 2, 4, 8 stand in the order of ProcAmpProperties.
std::size_t indexOf(ProcAmpFlag property) {
    // The number of trailing zero bits is the index: 1 gives 0, 4 gives 2 and 8 gives 3.
    return static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(property)));
}

} // namespace

bool MpvPlayer::GetProcAmpRange(ProcAmpFlag property, ProcAmpRange& range) const {
    if (!loaded_)
        return false;
    range = RendererRange(property);
    return true;
}

bool MpvPlayer::GetProcAmp(TProcAmpVals& values) const {
    if (!loaded_)
        return false;
    // Answers from the values kept by SetProcAmp, converted back from mpv's scale, without asking
    // mpv.
    for (const ProcAmpFlag p : ProcAmpProperties)
        ValueOf(values, p) = ValueFromMpvEqualizer(p, equalizer_[indexOf(p)]);
    return true;
}

void MpvPlayer::SetProcAmp(int flags, const TProcAmpVals& values) {
    for (const ProcAmpFlag p : ProcAmpProperties) {
        // Only properties whose bit is set are changed; flags of 5 touch those with flags 1 and 4.
        if (!(flags & p))
            continue;
        const int v = MpvEqualizerValue(p, ValueOf(values, p));
        equalizer_[indexOf(p)] = v;
        setPictureProperty(MpvEqualizerName(p), v);
    }
}

bool MpvPlayer::GetOutputRect(OutputRect& rect) const {
    if (!loaded_)
        return false;
    rect = outputRect_;
    return true;
}

void MpvPlayer::SetOutputRect(const OutputRect& rect) {
    outputRect_ = rect;
    const MpvPlacement place = MpvPlacementFor(rect);
    setPictureProperty("video-scale-x", place.scaleX);
    setPictureProperty("video-scale-y", place.scaleY);
    setPictureProperty("video-pan-x", place.panX);
    setPictureProperty("video-pan-y", place.panY);
}

void MpvPlayer::setPictureProperty(const char* name, const QVariant& value) {
    // Without mpv, set would return without calling back, and the count raised below would never
    // come down.
    if (!mpv_.available())
        return;
    // Counted before the call, since set can report a refusal before it returns. Four sets from
    // SetOutputRect bring the count to 4, and a wanted redraw is signalled once, when the last
    // reply brings it to 0.
    ++pictureSetsPending_;
    mpv_.set(name, value, [this](bool) {
        if (--pictureSetsPending_ == 0 && redrawWanted_) {
            redrawWanted_ = false;
            Q_EMIT pictureRedrawWanted();
        }
    });
}

void MpvPlayer::RefreshPausedPicture() {
    if (state() != PlayState::Paused)
        return;
    // A redraw now could still show the old values, so it waits for the last pending set.
    if (pictureSetsPending_ > 0) {
        redrawWanted_ = true;
        return;
    }
    Q_EMIT pictureRedrawWanted();
}

} // namespace snipel
