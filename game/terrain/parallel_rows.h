#pragma once
// ParallelRows: runs body(firstRow, endRow) over consecutive bands of rows [0, rows) on a few
// threads and returns when all are done. The bands depend only on the row count and the thread
// count, and every row is written by exactly one band, so a body that writes only its own rows
// gives the same grid on any machine and with any number of threads.
#include <algorithm>
#include <thread>
#include <vector>

namespace Quorvel::Crestrun {

// Threads for a grid of `rows` rows: one per 64 rows, at most the machine's cores and at most 8
// (a bake shares the machine with the authoring tools).
inline int BakeThreads(int rows) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(rows / 64, 1, std::min(cores, 8));
}

template <class Body>
void ParallelRows(int rows, Body body) {
  if (rows <= 0) return;
  const int threads = BakeThreads(rows);
  if (threads == 1) {
    body(0, rows);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(threads) - 1);
  const int band = (rows + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int from = t * band, to = std::min(rows, from + band);
    if (from < to) pool.emplace_back([&body, from, to] { body(from, to); });
  }
  body(0, std::min(rows, band));
  for (std::thread& th : pool) th.join();
}

}  // namespace Quorvel::Crestrun
