#pragma once
// Sound: a block of PCM samples (32-bit float, interleaved) with its sample rate. Clips are
// shared, immutable once made, and outlive every voice playing them (voices hold a shared_ptr).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sound {
 public:
  // samples are interleaved frames of `channels` values in [-1, 1].
  Sound(std::string name, int frequency, int channels, std::vector<float> samples);

  static std::shared_ptr<Sound> Create(std::string name, int frequency, int channels, std::vector<float> samples) {
    return std::make_shared<Sound>(std::move(name), frequency, channels, std::move(samples));
  }

  const std::string& name() const { return m_name; }
  int frequency() const { return m_frequency; }  // frames per second
  int channels() const { return m_channels; }
  int samples() const { return m_frames; }  // frames, like the length in samples per channel
  float length() const { return m_frequency > 0 ? static_cast<float>(m_frames) / m_frequency : 0.0f; }  // seconds
  const std::vector<float>& data() const { return m_data; }

  // Value of one channel at a fractional frame position (linear interpolation; 0 outside). With
  // wrap the last frame blends into the first, so a loop has no click at its seam.
  float Sample(double frame, int channel, bool wrap = false) const;

 private:
  std::string m_name;
  int m_frequency;
  int m_channels;
  int m_frames;
  std::vector<float> m_data;
};

using SoundPtr = std::shared_ptr<const Sound>;

}  // namespace engine
