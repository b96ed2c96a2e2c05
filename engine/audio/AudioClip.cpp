/*
 * Works out a WAV clip's format and length from its chunk headers, without reading the samples.
 * FromFile checks the RIFF header, then walks the chunks until it meets "data", whose declared
 * size gives the length, so the format chunk has to come earlier. Bad input ends in a LoadError
 * that starts with the clip's label. Load puts a program-wide cache in front of this.
 */
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "engine/core/Service.h"
#include "engine/data/LoadError.h"
#include "engine/data/Resources.h"

namespace engine {
namespace {

// WAV numbers are little-endian, and building them byte by byte gives the same result on any host:
// 44 AC 00 00 (hex) is 44100. Each byte is widened before its shift, so a high top byte cannot
// overflow a signed int.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The WAV format tags the clips may have.
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kImaAdpcm = 0x11;

} // namespace

std::shared_ptr<const AudioClip> AudioClip::FromFile(const std::filesystem::path& file,
                                                     std::string_view label) {
    // Only builds the error; the caller throws it.
    auto fail = [&](const std::string& what) -> LoadError {
        return LoadError(std::string(label) + ".wav: " + what);
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw fail("cannot be read");
    }
    // Bytes 0 to 3 and 8 to 11 are compared. The size field between them is ignored.
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        throw fail("not a WAV file");
    }
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool haveFormat = false;
    // IMA ADPCM (4 bits a sample, the web build's smaller clips): its samples are counted in the
    // "fact" chunk, since the last block is padded.
    bool adpcm = false;
    int blockAlign = 0;
    std::optional<std::uint32_t> factFrames;
    // Chunks follow one another; only "fmt " and "data" matter.
    for (;;) {
        // A chunk header is a four-byte id and a four-byte size. The loop ends by returning at
        // "data" or by throwing, and running out of file shows up here as a failed read.
        std::array<unsigned char, 8> header{};
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
            throw fail("no data chunk");
        }
        std::uint32_t size = Le32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> format{};
            if (size < format.size() || !in.read(reinterpret_cast<char*>(format.data()), format.size())) {
                throw fail("short format chunk");
            }
            const std::uint16_t tag = Le16(format.data());
            adpcm = tag == kImaAdpcm;
            if (tag != kPcm && !adpcm) {
                throw fail("not PCM samples");
            }
            channels = Le16(format.data() + 2);
            sampleRate = static_cast<int>(Le32(format.data() + 4));
            blockAlign = Le16(format.data() + 12);
            bitsPerSample = Le16(format.data() + 14);
            // An ADPCM block starts with 4 bytes per channel, so a valid block must be longer than
            // that. This also keeps blockAlign above zero for the division in the length
            // calculation.
            bool sampleBits = adpcm ? bitsPerSample == 4 && blockAlign > 4 * channels
                                    : bitsPerSample == 8 || bitsPerSample == 16;
            if (channels <= 0 || sampleRate <= 0 || !sampleBits) {
                throw fail("unsupported sample format");
            }
            haveFormat = true;
            // Skips what is left of the chunk, plus the pad byte that follows an odd size: a size
            // of 18 skips 2 bytes, and 19 skips 3 + 1. The size check above keeps the subtraction
            // from wrapping.
            in.seekg(static_cast<std::streamoff>(size - format.size() + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(header.data(), "fact", 4) == 0 && size >= 4) {
            std::array<unsigned char, 4> count{};
            if (!in.read(reinterpret_cast<char*>(count.data()), count.size())) {
                throw fail("short fact chunk");
            }
            // The count is used only for ADPCM, and only if this chunk comes before "data", where
            // the walk stops.
            factFrames = Le32(count.data());
            in.seekg(static_cast<std::streamoff>(size - count.size() + (size & 1u)), std::ios::cur);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!haveFormat) {
                throw fail("data before the format chunk");
            }
            auto clip = std::make_shared<AudioClip>();
            std::string path(label);
            std::size_t slash = path.rfind('/');
            clip->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
            clip->resourcePath_ = path;
            clip->file_ = file;
            clip->channels_ = channels;
            clip->sampleRate_ = sampleRate;
            // For PCM, 176400 bytes of 16-bit stereo are 176400 / (2 * 2) = 44100 frames, one
            // second at 44100 Hz.
            double frames = static_cast<double>(size) / (channels * (bitsPerSample / 8.0));
            if (adpcm) {
                // A block: a header sample per channel, then two samples a byte.
                const int perBlock = (blockAlign - 4 * channels) * 2 / channels + 1;
                // Without a fact count the length comes from whole blocks. A mono block of 256
                // bytes holds (256 - 4) * 2 + 1 = 505 frames, so 2560 bytes give 5050, and a
                // partial block at the end is not counted.
                frames = factFrames
                             ? static_cast<double>(*factFrames)
                             : static_cast<double>(size / static_cast<std::uint32_t>(blockAlign)) * perBlock;
            }
            clip->length_ = frames / sampleRate;
            return clip;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1u)), std::ios::cur);
        }
    }
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
    std::filesystem::path file = Service<Resources>::Get().Locate(resourcePath, ".wav");
    // Clips are shared by every source that plays them; the cache lives as long as the program.
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    // The key joins file and resource path because a clip stores both: one file reached by two
    // paths gives two clips, each with its own name.
    std::string key = file.string() + "|" + std::string(resourcePath);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    // If this throws, nothing has been cached, and the next Load tries the file again.
    std::shared_ptr<const AudioClip> clip = FromFile(file, resourcePath);
    cache.emplace(key, clip);
    return clip;
}

} // namespace engine
