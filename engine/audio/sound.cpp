/*
 * Checks and trims the sample data once, at construction, so that Sample can index whole frames
 * without checking the format again.
 */
#include "engine/audio/sound.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

Sound::Sound(std::string name, int frequency, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_frequency(frequency), m_channels(channels), m_data(std::move(samples)) {
  if (m_channels < 1 || m_channels > 2 || m_frequency <= 0) {
    Log::Error("Sound '" + m_name + "': unsupported format (" + std::to_string(m_channels) + " channels, " +
               std::to_string(m_frequency) + " Hz); the clip is silent");
    // The channel count must be valid before the remainder below is taken, since a count of 0
    // would divide by zero.
    m_channels = 1;
    m_frequency = 44100;
    m_data.clear();
  }
  // A trailing partial frame cannot be played; drop it rather than read past the end.
  m_data.resize(m_data.size() - m_data.size() % static_cast<size_t>(m_channels));
  m_frames = static_cast<int>(m_data.size() / static_cast<size_t>(m_channels));
}

float Sound::Sample(double frame, int channel, bool wrap) const {
  if (frame < 0 || m_frames == 0) return 0.0f;
  // A channel past the last one reads the last, so a mono clip answers for the right side too.
  const int c = channel < m_channels ? channel : m_channels - 1;
  const auto i0 = static_cast<long long>(std::floor(frame));
  if (i0 >= m_frames) return 0.0f;
  // At frame 2.25 the result lies a quarter of the way from frame 2 to frame 3.
  const float t = static_cast<float>(frame - static_cast<double>(i0));
  const float a = m_data[static_cast<size_t>(i0) * m_channels + c];
  const float b = i0 + 1 < m_frames ? m_data[static_cast<size_t>(i0 + 1) * m_channels + c]
                                    : (wrap ? m_data[static_cast<size_t>(c)] : a);
  return a + (b - a) * t;
}

}  // namespace engine
