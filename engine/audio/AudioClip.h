#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A sound clip: a 16-bit PCM WAV file below the assets folder, named by its resource path
// ("Sound/getCoin" is assets/Sound/getCoin.wav). Only the header is read here, for the clip's
// name and length; the sound back end reads the samples when it plays the clip.
class AudioClip {
public:
    // The clip at `resourcePath`, read once per file and shared. Throws LoadError naming the
    // file when it is missing or not a PCM WAV file.
    static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
    // Reads a clip's header from a file; throws LoadError naming `label` (the resource path).
    static std::shared_ptr<const AudioClip> FromFile(const std::filesystem::path& file,
                                                     std::string_view label);

    // The last part of the resource path ("getCoin").
    const std::string& name() const { return name_; }
    const std::string& resourcePath() const { return resourcePath_; }
    const std::filesystem::path& file() const { return file_; }
    // Seconds of sound at pitch 1. [>= 0]
    double length() const { return length_; }
    int sampleRate() const { return sampleRate_; } ///< samples per second per channel
    int channels() const { return channels_; }

private:
    std::string name_;
    std::string resourcePath_;
    std::filesystem::path file_;
    double length_ = 0.0;
    int sampleRate_ = 0;
    int channels_ = 0;
};

} // namespace engine
