#pragma once
// How many heaps the C library keeps for this process's threads.

namespace snipel {

// At start, before any thread: two heaps for all threads. By default every
// thread that allocates may get a heap of its own (up to eight per core), and
// each keeps what its thread freed: the player's decoders, the keyframe and
// waveform readers and Qt's threads held 3-5 MB more that way while playing.
void LimitHeapArenas();

} // namespace snipel
