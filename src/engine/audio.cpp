/*
 * Turns WAV and Ogg Vorbis bytes held in memory into interleaved 16-bit stereo at the engine's
 * rate, and measures Ogg files without decoding them. Samples take two steps: an SDL audio stream
 * changes sample format and channel count at the source's own rate, then Resampler changes the
 * rate, or is bypassed when the rates match. decodeAudio picks the decoder from the first four
 * bytes; for Ogg it drives OggStream to its end, so whole-file decoding and streaming share one
 * path. A stream has to be opened before read delivers anything, and it carries its decoder,
 * converter and resampler state from one read to the next.
 */
#include "engine/audio.hpp"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// libvorbisfile reads through these from a byte buffer in memory.
struct MemoryReader {
    AudioBytes bytes;
    std::size_t pos = 0;
};

// Copies whole items only. With 10 bytes left and 5 items of 4 bytes wanted, it copies 2 items and
// leaves 2 bytes unread. memSeek keeps pos within the buffer, so the subtraction cannot wrap.
size_t memRead(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const std::size_t avail = r->bytes.size() - r->pos;
    const std::size_t n = std::min(avail / size, nmemb);
    std::memcpy(ptr, r->bytes.data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(r->bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r->pos);
    else if (whence == SEEK_END) base = size;
    const ogg_int64_t to = base + offset;
    // A position equal to size is allowed: vorbisfile seeks to the end and asks for the position
    // to learn the length. A refused seek leaves pos as it was.
    if (to < 0 || to > size) return -1;
    r->pos = static_cast<std::size_t>(to);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

// There is no close callback, so ov_clear leaves the reader alone; whoever declared the reader
// must keep it in place until then.
const ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};

// Linear interpolation from any rate to the engine's, for stereo frames fed
// in pieces. (SDL's own resampling stream keeps back its last frames, so a
// sound would come out short.)
class Resampler {
public:
    // step_ is how many input frames one output frame advances: 0.5 for a 22050 Hz source, about
    // 1.09 for 48000 Hz.
    explicit Resampler(long rate) : step_(double(rate) / audio_format::RATE) {}
    bool passThrough() const { return step_ == 1.0; }
    // Appends the output for the input frames in (interleaved stereo).
    void feed(const std::int16_t* in, std::size_t frames, std::vector<std::int16_t>& out) {
        for (std::size_t k = 0; k < frames; ++k) {
            const double l = in[2 * k], r = in[2 * k + 1];
            const double i = double(index_);
            // Every output position up to this input frame, between it and the one before.
            while (t_ <= i) {
                // f is the weight of the current frame against the one before. At 22050 Hz, inputs
                // 0 and 100 give 0 at t_ 0, 50 at t_ 0.5 and 100 at t_ 1. The very first frame has
                // no predecessor, so it is taken whole. f stays between 0 and 1, so the result
                // lies between two 16-bit samples and the cast cannot overflow.
                const double f = index_ == 0 ? 1.0 : t_ - (i - 1);
                out.push_back(std::int16_t(std::lround(prevL_ + (l - prevL_) * f)));
                out.push_back(std::int16_t(std::lround(prevR_ + (r - prevR_) * f)));
                t_ += step_;
            }
            prevL_ = l;
            prevR_ = r;
            ++index_;
        }
    }

private:
    double step_;
    // The next output position, counted in input frames since the first feed. Like index_ and the
    // previous frame it survives between calls, so cutting the input into pieces does not change
    // the output.
    double t_ = 0;
    std::uint64_t index_ = 0;
    double prevL_ = 0, prevR_ = 0;
};

// Converts interleaved 16-bit audio of any channel count to stereo at the
// same rate.
class Converter {
public:
    Converter(int channels, int rate)
        : stream_(SDL_NewAudioStream(AUDIO_S16SYS, Uint8(channels), rate, AUDIO_S16SYS,
                                     Uint8(audio_format::CHANNELS), rate)) {}
    ~Converter() {
        if (stream_) SDL_FreeAudioStream(stream_);
    }
    bool ok() const { return stream_ != nullptr; }
    bool put(const void* data, int bytes) { return SDL_AudioStreamPut(stream_, data, bytes) == 0; }
    void flush() { SDL_AudioStreamFlush(stream_); }
    int available() const { return SDL_AudioStreamAvailable(stream_); }
    // Appends what is ready to out.
    void drain(std::vector<std::int16_t>& out) {
        const int n = available();
        if (n <= 0) return;
        const std::size_t at = out.size();
        out.resize(at + std::size_t(n) / sizeof(std::int16_t));
        // n is in bytes, while out counts samples. The vector is grown first and then cut back to
        // what was delivered, so an error (a negative result) adds nothing.
        const int got = SDL_AudioStreamGet(stream_, out.data() + at, n);
        out.resize(at + std::size_t(std::max(got, 0)) / sizeof(std::int16_t));
    }
    int get(void* dst, int bytes) { return SDL_AudioStreamGet(stream_, dst, bytes); }

private:
    SDL_AudioStream* stream_;
};

// The layouts the decoders take: resampling a rate far below ours would
// multiply a small file into gigabytes.
constexpr int MAX_FILE_CHANNELS = 8;
// At the lowest rate one input frame becomes about 44 output frames, which bounds the growth. The
// upper limit also lets the rate fit the int that SDL takes.
constexpr long MIN_FILE_RATE = 1000, MAX_FILE_RATE = 384000;

bool supportedLayout(int channels, long rate) {
    return channels >= 1 && channels <= MAX_FILE_CHANNELS && rate >= MIN_FILE_RATE && rate <= MAX_FILE_RATE;
}

// Built byte by byte, so neither the alignment of p nor the machine's byte order matters. Bytes 10
// 27 00 00 (hex) give 10000.
std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Whether the data chunk claims no more bytes than the file holds. SDL sets
// aside what the chunk claims before it reads, so a few damaged bytes could
// ask for gigabytes. A file without a data chunk is left to SDL to refuse.
bool wavDataFits(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 12;  // past RIFF, its length and WAVE
    // Goes on only while a full 8-byte chunk header fits. Testing size first keeps size - 8 from
    // wrapping, and the loop condition does the same for the subtraction below. With a 16-byte
    // chunk at 12, the next header is at 36; in a file of 1044 bytes, data there may claim at most
    // 1000.
    while (size >= 8 && at <= size - 8) {
        const std::uint64_t length = littleEndian32(data + at + 4);
        if (std::memcmp(data + at, "data", 4) == 0) return length <= size - at - 8;
        // Chunks are padded to an even length: one of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return true;
}

bool decodeWav(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error) {
    // SDL_RWFromConstMem takes the size as an int.
    if (size > std::size_t(std::numeric_limits<int>::max())) {
        error = "file too large";
        return false;
    }
    if (!wavDataFits(data, size)) {
        error = "the WAV data chunk is longer than the file";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_AudioSpec wavFormat;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close rw, even on failure. Once this succeeds buf is ours, and each way out
    // below has to free it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &buf, &len)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return false;
    }
    if (!supportedLayout(wavFormat.channels, wavFormat.freq)) {
        SDL_FreeWAV(buf);
        error = "unsupported WAV layout";
        return false;
    }
    // Whatever the file holds, bring it to signed 16-bit stereo first (at its
    // own rate, which SDL's stream converts without loss), then to our rate.
    SDL_AudioStream* s =
        SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, audio_format::CHANNELS, wavFormat.freq);
    // Without the flush, the stream may hold back its last frames while it waits for more input.
    bool ok = s && SDL_AudioStreamPut(s, buf, int(len)) == 0 && SDL_AudioStreamFlush(s) == 0;
    if (ok) {
        std::vector<std::int16_t> stereo;
        for (int n; (n = SDL_AudioStreamAvailable(s)) > 0;) {
            const std::size_t at = stereo.size();
            stereo.resize(at + std::size_t(n) / sizeof(std::int16_t));
            const int got = SDL_AudioStreamGet(s, stereo.data() + at, n);
            stereo.resize(at + std::size_t(std::max(got, 0)) / sizeof(std::int16_t));
            // Stops on an error, which could otherwise repeat forever while bytes are still
            // reported as available.
            if (got <= 0) break;
        }
        // feed appends, so out.samples has to arrive empty; decodeAudio clears it before calling.
        Resampler rs(wavFormat.freq);
        if (rs.passThrough()) out.samples = std::move(stereo);
        else rs.feed(stereo.data(), stereo.size() / 2, out.samples);
    } else {
        error = std::string("cannot convert WAV data: ") + SDL_GetError();
    }
    if (s) SDL_FreeAudioStream(s);
    SDL_FreeWAV(buf);
    return ok;
}

// Answers 0, the start of the file, when there is no usable LOOPSTART. The tag matches in any
// letter case, and the first one with a value decides: "LOOPSTART=44100" gives 44100,
// "LOOPSTART=-5" gives 0.
std::uint64_t loopStartComment(OggVorbis_File& vf) {
    vorbis_comment* vc = ov_comment(&vf, -1);
    if (!vc) return 0;
    for (int i = 0; i < vc->comments; ++i) {
        const char* c = vc->user_comments[i];
        const int len = vc->comment_lengths[i];
        static const char kTag[] = "LOOPSTART=";
        const int tagLen = int(sizeof(kTag) - 1);
        if (len <= tagLen || SDL_strncasecmp(c, kTag, std::size_t(tagLen)) != 0) continue;
        std::uint64_t v = 0;
        for (int k = tagLen; k < len; ++k) {
            // The limit is tested before multiplying, so v stays near 10 times 2^40 at most, far
            // from overflowing 64 bits.
            if (c[k] < '0' || c[k] > '9' || v > (std::uint64_t(1) << 40)) return 0;
            v = v * 10 + std::uint64_t(c[k] - '0');
        }
        return v;
    }
    return 0;
}

}  // namespace

// vf keeps a pointer to reader, so the two must stay at a fixed address together. Living behind a
// unique_ptr gives them that.
struct OggStream::Impl {
    MemoryReader reader;
    OggVorbis_File vf{};
    // Set only after vorbisfile has accepted the data; a failed open leaves nothing for ov_clear
    // to release.
    bool opened = false;
    int channels = 0;
    long rate = 0;
    ogg_int64_t loopStart = 0;  // in the file's own frames
    std::unique_ptr<Converter> conv;
    std::unique_ptr<Resampler> rs;
    std::vector<char> raw;
    std::vector<std::int16_t> stage, ready;  // stereo at the file's rate; at ours
    // Counts samples, not frames, so it moves by two for each stereo frame.
    std::size_t readyPos = 0;

    ~Impl() {
        if (opened) ov_clear(&vf);
    }
};

OggStream::OggStream() : impl_(std::make_unique<Impl>()) {}
OggStream::~OggStream() = default;

bool OggStream::open(AudioBytes bytes, std::string& error) {
    if (!bytes) {
        error = "no data";
        return false;
    }
    impl_->reader.bytes = std::move(bytes);
    impl_->reader.pos = 0;
    if (ov_open_callbacks(&impl_->reader, &impl_->vf, nullptr, 0, kMemoryCallbacks) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    impl_->opened = true;
    vorbis_info* vi = ov_info(&impl_->vf, -1);
    if (!vi || !supportedLayout(vi->channels, vi->rate)) {
        error = "unsupported Ogg Vorbis layout";
        return false;
    }
    impl_->channels = vi->channels;
    impl_->rate = vi->rate;
    const ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    const auto ls = static_cast<ogg_int64_t>(loopStartComment(impl_->vf));
    // A loop start at or past the end could not be sought, so it falls back to 0, as does an
    // unknown total, which is negative.
    impl_->loopStart = (total > 0 && ls < total) ? ls : 0;
    impl_->conv = std::make_unique<Converter>(vi->channels, int(vi->rate));
    if (!impl_->conv->ok()) {
        error = std::string("cannot convert the stream: ") + SDL_GetError();
        return false;
    }
    impl_->rs = std::make_unique<Resampler>(vi->rate);
    // Room for 4096 frames of 16-bit samples in the file's own channel count: 16384 bytes for
    // stereo.
    impl_->raw.resize(4096 * std::size_t(vi->channels) * 2);
    finished_ = false;
    return true;
}

// Hands out what is waiting in ready and decodes another piece only when that is empty. Whatever
// the caller does not take stays there for the next call.
std::size_t OggStream::read(std::int16_t* out, std::size_t frames, bool loop) {
    if (!impl_->opened || !impl_->conv) return 0;
    Impl& d = *impl_;
    std::size_t done = 0;
    int emptyRounds = 0;
    while (done < frames) {
        const std::size_t avail = (d.ready.size() - d.readyPos) / audio_format::CHANNELS;
        if (avail > 0) {
            const std::size_t n = std::min(avail, frames - done);
            std::memcpy(out + done * audio_format::CHANNELS, d.ready.data() + d.readyPos,
                        n * audio_format::CHANNELS * sizeof(std::int16_t));
            d.readyPos += n * audio_format::CHANNELS;
            done += n;
            if (d.readyPos == d.ready.size()) {
                d.ready.clear();
                d.readyPos = 0;
            }
            continue;
        }
        // Tested only once ready is empty, so the samples released by the final flush still go
        // out. finished_ means that decoding has ended, not that everything has been handed over.
        if (finished_) break;
        int section = 0;
        const long n = ov_read(&d.vf, d.raw.data(), int(d.raw.size()), 0, 2, 1, &section);
        bool ending = false;
        if (n > 0) {
            d.conv->put(d.raw.data(), int(n));
            emptyRounds = 0;
        } else if (n == OV_HOLE) {
            continue;  // a gap in the data: skip it
        } else {
            // The end (or a damaged page, treated as the end).
            if (loop && ++emptyRounds < 3 && ov_pcm_seek(&d.vf, d.loopStart) == 0) continue;
            d.conv->flush();
            ending = true;
        }
        // drain appends, so the previous piece has to go first or it would be played twice.
        d.stage.clear();
        d.conv->drain(d.stage);
        if (d.rs->passThrough()) d.ready.insert(d.ready.end(), d.stage.begin(), d.stage.end());
        else d.rs->feed(d.stage.data(), d.stage.size() / audio_format::CHANNELS, d.ready);
        if (ending) finished_ = true;
    }
    return done;
}

bool decodeAudio(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error) {
    out.samples.clear();
    // 12 bytes cover RIFF, its length and WAVE, where the chunk walk in wavDataFits begins.
    if (!data || size < 12) {
        error = "too short to be a sound file";
        return false;
    }
    if (std::memcmp(data, "RIFF", 4) == 0) return decodeWav(data, size, out, error);
    if (std::memcmp(data, "OggS", 4) != 0) {
        error = "neither a WAV nor an Ogg Vorbis file";
        return false;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    OggStream s;
    if (!s.open(bytes, error)) return false;
    std::vector<std::int16_t> chunk(4096 * audio_format::CHANNELS);
    for (;;) {
        const std::size_t n = s.read(chunk.data(), 4096, false);
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n * audio_format::CHANNELS));
        // A short read is the sign of the end. A result of exactly 8192 frames takes two full
        // reads and a third that returns 0. Looping is off, since a looping read would go on
        // filling chunks.
        if (n < 4096) break;
    }
    return true;
}

bool probeStream(const AudioBytes& bytes, StreamInfo& info, std::string& error) {
    // Cleared first, so a failed probe leaves zeros and not an earlier file's values.
    info = StreamInfo{};
    if (!bytes || bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    MemoryReader reader{bytes, 0};
    OggVorbis_File vf{};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, kMemoryCallbacks) != 0) {
        error = "not a readable Ogg Vorbis file";
        return false;
    }
    vorbis_info* vi = ov_info(&vf, -1);
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total is negative when vorbisfile cannot determine it. From the successful open onwards,
    // each return has to call ov_clear.
    if (!vi || vi->rate < 1000 || total < 0) {
        ov_clear(&vf);
        error = "an Ogg Vorbis file without a known length";
        return false;
    }
    const double rate = double(vi->rate);
    std::uint64_t ls = loopStartComment(vf);
    if (ls >= std::uint64_t(total)) ls = 0;
    // Lengths in the engine's own frames, as the converted stream has them.
    info.frames = std::uint64_t(double(total) * audio_format::RATE / rate + 0.5);
    info.loopStartFrame = std::uint64_t(double(ls) * audio_format::RATE / rate + 0.5);
    info.length = double(total) / rate;
    info.loopStart = double(ls) / rate;
    ov_clear(&vf);
    return true;
}

}  // namespace engine
