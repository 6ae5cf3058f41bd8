// Smoothing over about 100 m of track. A day has 86400 points: scanning all of them for every
// point of every sample is some 10^10 box tests, so the points are binned in a grid and only
// the 3 x 3 cells around a point are looked at, in runs of consecutive points ordered by
// their number so the single-precision sums are formed in exactly the scan's order.
#include "tool/engine/smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "tool/engine/smoothing_grid.h"
#include "tool/io/legacy_lines.h"
#include "tool/threads/work_split.h"

namespace tool {

float smooth_conc(std::int32_t k, std::int32_t point_count, double r, const double* xlon,
                  const double* ylat, std::int32_t /*sample_count*/, const float* conc,
                  const std::int32_t* sample_of_point) {
    std::int32_t count = 0;
    float sum = 0;
    for (std::int32_t j = 1; j <= point_count; ++j) {
        if (r >= std::abs(xlon[k] - xlon[j]) && r >= std::abs(ylat[k] - ylat[j]) &&
            sample_of_point[j] > 0) {
            ++count;
            sum += conc[sample_of_point[j]];
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

namespace {
// Cells are counted in 31-bit coordinates; wider tracks get larger cells.
constexpr double kMaxCells = 1073741824.0;  // 2^30
constexpr std::size_t kRunLength = 32;
std::uint64_t cell_key(std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx) << 32) | static_cast<std::uint64_t>(cy);
}

// The form asked for, or the widest narrower one this processor has.
Lanes lanes_to_run(Lanes asked) {
    if (asked == Lanes::widest) asked = Lanes::avx2;
    if (asked == Lanes::avx2 && !lanes_supported(Lanes::avx2)) asked = Lanes::sse2;
    if (asked == Lanes::sse2 && !lanes_supported(Lanes::sse2)) asked = Lanes::scalar;
    return asked;
}
}  // namespace

SmoothingGrid::SmoothingGrid(const TrackPoints& points, double radius) : r(radius) {
    const std::int32_t point_count = points.point_count;
    if (!std::isfinite(r) || r < 0) {
        literal = true;  // nothing is ever within a negative radius; NaN or infinity: scan
        return;
    }
    std::vector<std::int32_t> sampled;
    sampled.reserve(static_cast<std::size_t>(point_count));
    for (std::int32_t j = 1; j <= point_count; ++j) {
        if (points.sample_of_point[j] <= 0) continue;
        // A point off the map never lies within a finite radius of any point.
        if (!std::isfinite(points.xlon[j]) || !std::isfinite(points.ylat[j])) continue;
        if (sampled.empty()) {
            xmin = xmax = points.xlon[j];
            ymin = ymax = points.ylat[j];
        }
        xmin = std::min(xmin, points.xlon[j]);
        xmax = std::max(xmax, points.xlon[j]);
        ymin = std::min(ymin, points.ylat[j]);
        ymax = std::max(ymax, points.ylat[j]);
        sampled.push_back(j);
    }
    empty = sampled.empty();
    if (empty) return;

    // A cell 1 % wider than the radius: a qualifying point is then less than one cell away
    // even after the rounding of the cell arithmetic, so it lies in one of the 3 x 3 cells.
    const double span = std::max(xmax - xmin, ymax - ymin);
    cell = std::max({r * 1.01, span / kMaxCells, 1e-300});
    if (!std::isfinite(span) || !std::isfinite(cell)) {
        literal = true;
        return;
    }
    std::vector<std::pair<std::uint64_t, std::int32_t>> keyed;
    keyed.reserve(sampled.size());
    for (std::int32_t j : sampled) {
        const auto cx = static_cast<std::int64_t>(std::floor((points.xlon[j] - xmin) / cell));
        const auto cy = static_cast<std::int64_t>(std::floor((points.ylat[j] - ymin) / cell));
        keyed.emplace_back(cell_key(cx, cy), j);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t a = 0; a < keyed.size();) {
        Cell one{keyed[a].first, static_cast<std::uint32_t>(runs.size()), 0, 0, 0, 0, 0};
        std::size_t b = a;
        while (b < keyed.size() && keyed[b].first == one.key) {
            std::size_t e = b;
            // Short runs: a run's bounding box then mostly lies wholly inside or outside
            // the boxes of the points being smoothed, and its points need no test.
            while (e + 1 < keyed.size() && e + 1 - b < kRunLength &&
                   keyed[e + 1].first == one.key && keyed[e + 1].second == keyed[e].second + 1)
                ++e;
            Run run{keyed[b].second, keyed[e].second, 0, 0, 0, 0};
            run.x0 = run.x1 = points.xlon[run.first];
            run.y0 = run.y1 = points.ylat[run.first];
            for (std::int32_t j = run.first; j <= run.last; ++j) {
                run.x0 = std::min(run.x0, points.xlon[j]);
                run.x1 = std::max(run.x1, points.xlon[j]);
                run.y0 = std::min(run.y0, points.ylat[j]);
                run.y1 = std::max(run.y1, points.ylat[j]);
            }
            runs.push_back(run);
            b = e + 1;
        }
        one.runs_end = static_cast<std::uint32_t>(runs.size());
        one.x0 = runs[one.runs_begin].x0;
        one.x1 = runs[one.runs_begin].x1;
        one.y0 = runs[one.runs_begin].y0;
        one.y1 = runs[one.runs_begin].y1;
        for (std::uint32_t run = one.runs_begin + 1; run < one.runs_end; ++run) {
            one.x0 = std::min(one.x0, runs[run].x0);
            one.x1 = std::max(one.x1, runs[run].x1);
            one.y0 = std::min(one.y0, runs[run].y0);
            one.y1 = std::max(one.y1, runs[run].y1);
        }
        cells.push_back(one);
        a = b;
    }
}

const SmoothingGrid::Cell* SmoothingGrid::find_cell(std::int64_t cx, std::int64_t cy) const {
    if (cx < 0 || cy < 0) return nullptr;
    const std::uint64_t key = cell_key(cx, cy);
    const auto it = std::lower_bound(cells.begin(), cells.end(), key,
                                     [](const Cell& c, std::uint64_t k) { return c.key < k; });
    return (it != cells.end() && it->key == key) ? &*it : nullptr;
}

SmoothingGrid::Route SmoothingGrid::route_of(double xk, double yk, double& u, double& v) const {
    if (literal || !std::isfinite(xk) || !std::isfinite(yk)) return Route::scan;
    if (empty) return Route::zero;
    // A box that holds the extremes of the sampled points holds all of them: the rounded
    // difference grows with the distance, so no point in between can fail the test.
    if (r >= std::abs(xk - xmin) && r >= std::abs(xk - xmax) && r >= std::abs(yk - ymin) &&
        r >= std::abs(yk - ymax))
        return Route::whole;
    u = (xk - xmin) / cell;
    v = (yk - ymin) / cell;
    // A point so far from the corner that its distance overflows may still lie within r of
    // the far side of the sampled points (the track's span itself being finite): only the scan
    // can tell.
    if (!std::isfinite(u) || !std::isfinite(v)) return Route::scan;
    if (!(u > -2 && u < kMaxCells + 2 && v > -2 && v < kMaxCells + 2)) return Route::zero;
    return Route::grid;
}

void SmoothingGrid::queue_points(const TrackPoints& points) {
    if (queued) return;
    // Points are smoothed cell by cell, so that the runs around a cell are gathered once, and
    // within a cell by eighths of it in each axis, so that a group of lanes holds points whose
    // boxes nearly coincide, whenever in the day they were there: most runs then lie wholly
    // inside or outside every lane's box. A track that passes the same place again and again
    // gives groups of its passes.
    struct Entry {
        std::uint64_t cell;
        int eighth;
        std::int32_t k;
        std::int64_t cx, cy;
    };
    // Nearly every point of a day goes through the grid: one block, not a day's worth of
    // regrowing and copying.
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(points.point_count));
    for (std::int32_t k = 1; k <= points.point_count; ++k) {
        double u = 0, v = 0;
        if (route_of(points.xlon[k], points.ylat[k], u, v) != Route::grid) continue;
        const auto cx = static_cast<std::int64_t>(std::floor(u));
        const auto cy = static_cast<std::int64_t>(std::floor(v));
        // Eight times u is exact, so its floor lies in the same cell: 0 to 7 eighths in.
        const auto ex = static_cast<int>(static_cast<std::int64_t>(std::floor(8 * u)) - 8 * cx);
        const auto ey = static_cast<int>(static_cast<std::int64_t>(std::floor(8 * v)) - 8 * cy);
        entries.push_back({cell_key(cx + 2, cy + 2), 8 * ex + ey, k, cx, cy});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.cell != b.cell       ? a.cell < b.cell
               : a.eighth != b.eighth ? a.eighth < b.eighth
                                      : a.k < b.k;
    });
    segment_of.assign(static_cast<std::size_t>(points.point_count) + 1, -1);
    queue.reserve(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e == 0 || entries[e].cell != entries[e - 1].cell)
            segments.push_back({static_cast<std::uint32_t>(e), 0, entries[e].cx, entries[e].cy});
        segments.back().end = static_cast<std::uint32_t>(e + 1);
        queue.push_back(entries[e].k);
        segment_of[entries[e].k] = static_cast<std::int32_t>(segments.size() - 1);
    }
    queued = true;
}

SmoothingCache::SmoothingCache() = default;
SmoothingCache::~SmoothingCache() = default;

std::shared_ptr<SmoothingGrid> SmoothingCache::grid_for(const TrackPoints& points, double r) {
    const auto entries = static_cast<std::size_t>(points.point_count) + 1;
    // Positions and radius compared as bits: the grid's cells and boxes were formed from
    // exactly these numbers.
    bool same = grid_ && std::memcmp(&r_, &r, sizeof r) == 0 && xlon_.size() == entries &&
                std::memcmp(xlon_.data(), points.xlon.data(), entries * sizeof(double)) == 0 &&
                std::memcmp(ylat_.data(), points.ylat.data(), entries * sizeof(double)) == 0;
    for (std::int32_t j = 1; same && j <= points.point_count; ++j)
        same = sampled_[static_cast<std::size_t>(j)] == (points.sample_of_point[j] > 0 ? 1 : 0);
    if (same) return grid_;
    grid_ = std::make_shared<SmoothingGrid>(points, r);
    ++built_;
    r_ = r;
    xlon_.assign(points.xlon.data(), points.xlon.data() + entries);
    ylat_.assign(points.ylat.data(), points.ylat.data() + entries);
    sampled_.assign(entries, 0);
    for (std::int32_t j = 1; j <= points.point_count; ++j)
        sampled_[static_cast<std::size_t>(j)] = points.sample_of_point[j] > 0 ? 1 : 0;
    return grid_;
}

Smoother::Smoother(const TrackPoints& points, const SampleSeries& samples, double r, Lanes lanes,
                   SmoothingCache* kept)
    : points_(points),
      samples_(samples),
      r_(r),
      grid_(kept ? kept->grid_for(points, r) : std::make_shared<SmoothingGrid>(points, r)),
      cv_(static_cast<std::size_t>(points.point_count) + 1, 0.0f),
      value_(static_cast<std::size_t>(points.point_count) + 1, 0.0f),
      known_(static_cast<std::size_t>(points.point_count) + 1, 0),
      lanes_(lanes_to_run(lanes)),
      lanes_per_group_(lanes_ == Lanes::avx2 ? 16 : 8) {
    for (std::int32_t j = 1; j <= points.point_count; ++j)
        if (points.sample_of_point[j] > 0) cv_[j] = samples.conc[points.sample_of_point[j]];
}

float Smoother::whole_set_value() {
    if (!whole_known_) {
        std::vector<const Run*> all;
        for (const Run& run : grid_->runs)
            all.push_back(&run);
        std::sort(all.begin(), all.end(),
                  [](const Run* a, const Run* b) { return a->first < b->first; });
        std::int32_t count = 0;
        float sum = 0;
        for (const Run* run : all)
            for (std::int32_t j = run->first; j <= run->last; ++j) {
                ++count;
                sum += cv_[j];
            }
        whole_value_ = sum / static_cast<float>(count);
        whole_known_ = true;
    }
    return whole_value_;
}

void Smoother::compute_from(std::int32_t k0) {
    double u = 0, v = 0;
    float value = 0;
    switch (route_of(k0, u, v)) {
        case Route::zero:
            break;
        case Route::whole:
            value = whole_set_value();
            break;
        case Route::scan:
            value = smooth_conc(k0, points_.point_count, r_, points_.xlon.data(),
                                points_.ylat.data(), samples_.sample_count, samples_.conc.data(),
                                points_.sample_of_point.data());
            break;
        case Route::grid:
            queue_points();
            smooth_cell(grid_->segment_of[k0], own_);
            return;
    }
    value_[k0] = value;
    known_[k0] = 1;
}

void Smoother::smooth_cell(std::int32_t segment, Workspace& space) {
    const Segment& cell = grid_->segments[static_cast<std::size_t>(segment)];
    smooth_cell(segment, cell.begin, cell.end, space);
}

void Smoother::smooth_cell(std::int32_t segment, std::uint32_t begin, std::uint32_t end,
                           Workspace& space) {
    const Segment& cell = grid_->segments[static_cast<std::size_t>(segment)];
    // A group's lanes sum side by side in vector registers, each its own chain in point order;
    // lanes within a quarter of a cell of each other share most of their boxes.
    const double reach = grid_->cell / 4;
    Group group;
    for (std::uint32_t q = begin; q < end; ++q) {
        const std::int32_t k = grid_->queue[q];
        if (known_[k]) continue;
        float value = 0;
        if (shared_value(k, cell.cx, cell.cy, value, space)) {
            value_[k] = value;
            known_[k] = 1;
            continue;
        }
        const double xk = points_.xlon[k];
        const double yk = points_.ylat[k];
        if (group.lanes == lanes_per_group_ ||
            (group.lanes > 0 && !group.keeps_within(xk, yk, reach))) {
            sum_lanes(group, cell.cx - 1, cell.cx + 1, cell.cy - 1, cell.cy + 1, space);
            group = Group{};
        }
        group.add(k, xk, yk);
    }
    if (group.lanes > 0)
        sum_lanes(group, cell.cx - 1, cell.cx + 1, cell.cy - 1, cell.cy + 1, space);
}

Smoother::Coverage Smoother::classify(const Run& run, const Group& group) const {
    // The rounded difference grows with the distance, so the lanes that lie furthest out on
    // each axis decide: no lane's box meets the run's box when it lies beyond the lanes'
    // extent by more than r on one side, and every lane's box holds it when the outermost
    // lanes' boxes hold its corners.
    const double r = r_;
    if (run.x0 - group.x1 > r || group.x0 - run.x1 > r || run.y0 - group.y1 > r ||
        group.y0 - run.y1 > r)
        return Coverage::none;
    if (r >= std::abs(group.x0 - run.x0) && r >= std::abs(group.x0 - run.x1) &&
        r >= std::abs(group.x1 - run.x0) && r >= std::abs(group.x1 - run.x1) &&
        r >= std::abs(group.y0 - run.y0) && r >= std::abs(group.y0 - run.y1) &&
        r >= std::abs(group.y1 - run.y0) && r >= std::abs(group.y1 - run.y1))
        return Coverage::all;
    return Coverage::some;
}

void Smoother::gather_runs(std::int64_t cx0, std::int64_t cx1, std::int64_t cy0, std::int64_t cy1,
                           Workspace& space) const {
    // Consecutive groups mostly look at the same cells: their runs are gathered once.
    if (space.cells[0] == cx0 && space.cells[1] == cx1 && space.cells[2] == cy0 &&
        space.cells[3] == cy1)
        return;
    // Runs of different cells never share a point, so ordered by their first point they give
    // the points in increasing order: the order of the scan's sum. They are sorted as plain
    // numbers, first point above run index.
    space.order.clear();
    for (std::int64_t i = cx0; i <= cx1; ++i)
        for (std::int64_t j = cy0; j <= cy1; ++j)
            if (const Cell* cell = find_cell(i, j))
                for (std::uint32_t run = cell->runs_begin; run < cell->runs_end; ++run)
                    space.order.push_back(
                        (static_cast<std::uint64_t>(grid_->runs[run].first) << 32) | run);
    std::sort(space.order.begin(), space.order.end());
    space.runs.clear();
    for (std::uint64_t key : space.order)
        space.runs.push_back(&grid_->runs[key & 0xffffffffu]);
    space.cells[0] = cx0;
    space.cells[1] = cx1;
    space.cells[2] = cy0;
    space.cells[3] = cy1;
}

bool Smoother::shared_value(std::int32_t k, std::int64_t cx, std::int64_t cy, float& value,
                            Workspace& space) const {
    // A centre cell lies at -2 or beyond (route_of keeps u and v above -2), so the key is
    // taken two cells over to stay a plain pair of non-negative numbers.
    const auto [it, added] = space.blocks.try_emplace(cell_key(cx + 2, cy + 2));
    Block& block = it->second;
    if (added) {
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j)
                if (const Cell* cell = find_cell(i, j)) {
                    block.x0 = block.empty ? cell->x0 : std::min(block.x0, cell->x0);
                    block.x1 = block.empty ? cell->x1 : std::max(block.x1, cell->x1);
                    block.y0 = block.empty ? cell->y0 : std::min(block.y0, cell->y0);
                    block.y1 = block.empty ? cell->y1 : std::max(block.y1, cell->y1);
                    block.empty = false;
                }
    }
    // Every point within r lies in the 3 x 3 cells; with none there the scan finds nothing.
    if (block.empty) {
        value = 0;
        return true;
    }
    // As for a run: the box of k holds every point of the block when it holds the block's
    // corners, the rounded difference growing with the distance.
    const double xk = points_.xlon[k];
    const double yk = points_.ylat[k];
    const double r = r_;
    if (!(r >= std::abs(xk - block.x0) && r >= std::abs(xk - block.x1) &&
          r >= std::abs(yk - block.y0) && r >= std::abs(yk - block.y1)))
        return false;
    if (!block.value_known) {
        gather_runs(cx - 1, cx + 1, cy - 1, cy + 1, space);
        std::int32_t count = 0;
        float sum = 0;
        for (const Run* run : space.runs)
            for (std::int32_t j = run->first; j <= run->last; ++j) {
                ++count;
                sum += cv_[j];
            }
        block.value = sum / static_cast<float>(count);
        block.value_known = true;
    }
    value = block.value;
    return true;
}

void Smoother::sum_lanes(const Group& group, std::int64_t cx0, std::int64_t cx1, std::int64_t cy0,
                         std::int64_t cy1, Workspace& space) {
    gather_runs(cx0, cx1, cy0, cy1, space);

    // Unused lanes hold NaN coordinates, which are never inside any box.
    LanePoints lanes;
    for (int g = 0; g < kMaxLanes; ++g) {
        lanes.x[g] = g < group.lanes ? group.x[g] : std::numeric_limits<double>::quiet_NaN();
        lanes.y[g] = g < group.lanes ? group.y[g] : std::numeric_limits<double>::quiet_NaN();
    }
    float sum[kMaxLanes] = {};
    std::int32_t count[kMaxLanes] = {};
    accumulate(group, lanes, space.runs, sum, count);
    for (int g = 0; g < group.lanes; ++g) {
        value_[group.k[g]] = count[g] > 0 ? sum[g] / static_cast<float>(count[g]) : 0.0f;
        known_[group.k[g]] = 1;
    }
}

float Smoother::point_value(std::int32_t k) {
    if (!known_[k]) compute_from(k);
    return value_[k];
}

float Smoother::sample_value(std::int32_t first, std::int32_t last) {
    // Overlapping windows can give many samples one long range: such a sum is formed once.
    const bool is_long = last - first >= 64;
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32) |
        static_cast<std::uint32_t>(last);
    if (is_long) {
        const auto it = long_ranges_.find(key);
        if (it != long_ranges_.end()) return it->second;
    }
    float sum = 0;
    for (std::int32_t k = first; k <= last; ++k)
        sum += point_value(k);
    const float value = sum / static_cast<float>(last - first + 1);
    if (is_long) long_ranges_.emplace(key, value);
    return value;
}

void Smoother::smooth_windows(const std::vector<std::pair<std::int32_t, std::int32_t>>& windows,
                              int threads) {
    const std::int32_t point_count = points_.point_count;
    // The points some window holds, found from the windows' ends: a day's windows may overlap
    // many times over.
    std::vector<std::int32_t> opened(static_cast<std::size_t>(point_count) + 2, 0);
    for (const auto& [first, last] : windows) {
        ++opened[static_cast<std::size_t>(first)];
        --opened[static_cast<std::size_t>(last) + 1];
    }
    std::vector<std::int32_t> scanned;
    std::vector<std::uint8_t> wanted;  // of each cell in the queue
    std::int32_t open = 0;
    for (std::int32_t k = 1; k <= point_count; ++k) {
        open += opened[static_cast<std::size_t>(k)];
        if (open == 0 || known_[k]) continue;
        double u = 0, v = 0;
        switch (route_of(k, u, v)) {
            case Route::zero:
            case Route::whole:
                compute_from(k);  // a constant, or one sum for all: no work to share
                break;
            case Route::scan:
                scanned.push_back(k);
                break;
            case Route::grid:
                queue_points();
                wanted.resize(grid_->segments.size(), 0);
                wanted[static_cast<std::size_t>(grid_->segment_of[k])] = 1;
                break;
        }
    }

    // The pieces of work: the scan for one point, or a part of one cell's queue. A cell's cost
    // is its points times the points of the 3 x 3 cells around it, which differ by orders of
    // magnitude between a stop and a stretch driven past; a cell that would make one piece
    // too large for the threads to balance is cut into parts, each gathering the same runs.
    struct Piece {
        double cost;               // box tests, roughly
        std::int32_t segment;      // -1: the scan for `point`
        std::int32_t point;        // the point scanned
        std::uint32_t begin, end;  // in queue_
    };
    std::vector<Piece> pieces;
    for (std::int32_t k : scanned)
        pieces.push_back({static_cast<double>(point_count), -1, k, 0, 0});
    std::size_t grid_points = 0;
    for (std::size_t s = 0; s < wanted.size(); ++s)
        if (wanted[s]) grid_points += grid_->segments[s].end - grid_->segments[s].begin;
    const std::size_t part = std::max<std::size_t>(
        512, grid_points / (8 * static_cast<std::size_t>(std::max(threads, 1))));
    for (std::size_t s = 0; s < wanted.size(); ++s) {
        if (!wanted[s]) continue;
        const Segment& cell = grid_->segments[s];
        std::int64_t around = 0;
        for (std::int64_t i = cell.cx - 1; i <= cell.cx + 1; ++i)
            for (std::int64_t j = cell.cy - 1; j <= cell.cy + 1; ++j)
                if (const Cell* c = find_cell(i, j))
                    for (std::uint32_t run = c->runs_begin; run < c->runs_end; ++run)
                        around += grid_->runs[run].last - grid_->runs[run].first + 1;
        for (std::uint32_t begin = cell.begin; begin < cell.end;) {
            const auto end =
                static_cast<std::uint32_t>(std::min<std::size_t>(cell.end, begin + part));
            pieces.push_back({static_cast<double>(end - begin) * static_cast<double>(around),
                              static_cast<std::int32_t>(s), 0, begin, end});
            begin = end;
        }
    }
    // The costliest first, so that the last pieces handed out are small.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.cost > b.cost; });

    std::vector<Workspace> spaces(static_cast<std::size_t>(std::max(threads, 1)));
    split_work(threads, pieces.size(), [&](int worker, std::size_t p) {
        const Piece& piece = pieces[p];
        if (piece.segment >= 0) {
            smooth_cell(piece.segment, piece.begin, piece.end,
                        spaces[static_cast<std::size_t>(worker)]);
            return;
        }
        value_[piece.point] = smooth_conc(piece.point, point_count, r_, points_.xlon.data(),
                                          points_.ylat.data(), samples_.sample_count,
                                          samples_.conc.data(), points_.sample_of_point.data());
        known_[piece.point] = 1;
    });
}

namespace {

// A float start offset as a point number, truncated toward zero; 0 (never a valid point)
// when it is not a number or beyond any track.
std::int32_t point_number(float offset) {
    if (!(offset > -2147483648.0f && offset < 2147483648.0f)) return 0;
    return static_cast<std::int32_t>(offset);
}

}  // namespace

float smooth_and_classify(const TrackPoints& points, const SampleSeries& samples, double radius,
                          const ScaleChoice& scale, int threads, Console& console,
                          const std::function<void(const ClassifiedSample&)>& write,
                          SmoothingCache* kept) {
    // A radius of nothing: each stretch keeps its own reading. Averaging a sample's points would
    // not do, since n equal single-precision values summed and divided by n need not give the
    // value back.
    const bool smoothing = radius != 0;
    Smoother smoother(points, samples, radius, Lanes::widest, kept);
    const std::int32_t point_count = points.point_count;
    struct Drawn {
        std::int32_t sample, first, last;
        float value;
    };
    std::vector<Drawn> drawn;
    drawn.reserve(static_cast<std::size_t>(std::max(samples.sample_count, 0)));
    for (std::int32_t i = 1; i < samples.sample_count; ++i) {
        const std::int32_t first = point_number(samples.start_second[i]);
        const std::int32_t last = point_number(samples.start_second[i + 1] - 1.0f);
        if (first < 1 || first > point_count || last < 1 || last > point_count) continue;
        // A reading whose window holds no second of the track (the next one starts in the
        // same second or earlier) has no stretch to draw and no value of its own.
        if (last < first) continue;
        drawn.push_back({i, first, last, 0});
    }
    // On one thread the points are smoothed as the samples ask for them, as they always were.
    if (threads > 1 && smoothing) {
        std::vector<std::pair<std::int32_t, std::int32_t>> windows;
        windows.reserve(drawn.size());
        for (const Drawn& d : drawn)
            windows.emplace_back(d.first, d.last);
        smoother.smooth_windows(windows, threads);
    }
    float maximum = 0;
    for (Drawn& d : drawn) {
        d.value = smoothing ? smoother.sample_value(d.first, d.last) : samples.conc[d.sample];
        if (d.value > maximum) maximum = d.value;
    }
    legacy_lines::maximum(console, maximum);
    const ColourScale colours(scale, maximum);
    for (const Drawn& d : drawn) {
        legacy_lines::sample(console, d.sample, samples.conc[d.sample], d.value);
        write({d.sample, samples.conc[d.sample], d.value, colours.class_of(d.value), d.first,
               d.last});
    }
    return maximum;
}

}  // namespace tool
