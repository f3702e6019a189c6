#include "game/progression/progression_requests.h"

namespace {

// Receives while no manager is enabled: a request then has no one to change.
class DroppedRequests final : public IgnoredRequests {};

// The newest receiver; each one keeps the one it displaced (main thread only).
ProgressionRequests* g_receiver = nullptr;

}  // namespace

ProgressionRequests& ProgressionRequests::Target() {
  static DroppedRequests dropped;
  return g_receiver ? *g_receiver : dropped;
}

ProgressionRequests::~ProgressionRequests() { StopReceiving(); }

void ProgressionRequests::StartReceiving() {
  if (m_receiving) return;
  m_before = g_receiver;
  g_receiver = this;
  m_receiving = true;
}

void ProgressionRequests::StopReceiving() {
  if (!m_receiving) return;
  // A receiver that stops while a newer one receives leaves the chain without disturbing it.
  if (g_receiver == this) {
    g_receiver = m_before;
  } else {
    for (ProgressionRequests* r = g_receiver; r; r = r->m_before) {
      if (r->m_before == this) {
        r->m_before = m_before;
        break;
      }
    }
  }
  m_before = nullptr;
  m_receiving = false;
}
