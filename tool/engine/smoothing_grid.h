// The grid behind smoothing: the sampled points binned in cells a little larger than the
// radius, in runs of consecutive points, and the vector lanes that smooth a group of points
// close together at once. Only the smoothing pass and its tests need these.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tool/engine/smoothing.h"
#include "tool/survey/survey.h"

namespace tool {

// The forms of the lanes that smooth a group of points close together side by side. Each gives the
// scan's values to the last bit; they differ only in speed. `scalar` is plain C++ and runs
// anywhere, `sse2` is the x86-64 baseline, `avx2` needs a processor that has it, and `widest`
// takes the widest this processor has.
enum class Lanes { scalar, sse2, avx2, widest };

// Whether this build and this processor can run `lanes`.
bool lanes_supported(Lanes lanes);

// The sampled points of a track binned in cells a little larger than the radius, in runs of
// consecutive points, and the points smoothed on it queued cell by cell. It depends only on the
// points' positions, the radius and which points have a sample, never on the readings: every
// species whose samples fall on the same points smooths on one grid.
class SmoothingGrid {
  public:
    SmoothingGrid(const TrackPoints& points, double r);

    struct Run {
        std::int32_t first, last;  // consecutive sampled points in one cell
        double x0, x1, y0, y1;     // their bounding box
    };
    struct Cell {
        std::uint64_t key;
        std::uint32_t runs_begin, runs_end;
        double x0, x1, y0, y1;  // the bounding box of its points
    };
    struct Segment {
        std::uint32_t begin, end;  // in queue
        std::int64_t cx, cy;
    };
    enum class Route { zero, whole, scan, grid };

    // How a point at (xk, yk) is smoothed; for the grid, its position in cells.
    Route route_of(double xk, double yk, double& u, double& v) const;
    const Cell* find_cell(std::int64_t cx, std::int64_t cy) const;
    // The points of `points` (those the grid was built from) smoothed on the grid, cell by
    // cell, and within a cell by eighths of it; once.
    void queue_points(const TrackPoints& points);

    double r = 0;
    bool literal = false;  // the grid cannot help: scan every point
    bool empty = true;     // no sampled point with finite coordinates
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, cell = 1;
    std::vector<Cell> cells;
    std::vector<Run> runs;
    bool queued = false;
    std::vector<std::int32_t> queue;       // points smoothed on the grid, cell by cell
    std::vector<Segment> segments;         // one for each cell, in queue
    std::vector<std::int32_t> segment_of;  // of each point; -1 off the grid
};

// The values of smooth_conc found through a grid of cells a little larger than r, so that
// rounding in the cell of a point can never drop one that the box test accepts; the qualifying
// points are still summed in increasing order, so every value equals the scan's to the last
// bit. Values are kept once computed.
class Smoother {
  public:
    // A form of lanes the processor lacks gives way to the widest narrower one it has, so that
    // every form can be asked for on any machine; lanes() tells which one runs.
    // With a `kept` grid cache, the grid of an earlier species is used when it was built from
    // exactly these positions, radius and sampled points.
    Smoother(const TrackPoints& points, const SampleSeries& samples, double r,
             Lanes lanes = Lanes::widest, SmoothingCache* kept = nullptr);

    Lanes lanes() const { return lanes_; }

    float point_value(std::int32_t k);
    // Mean of the point values from first to last, summed in order in single precision.
    float sample_value(std::int32_t first, std::int32_t last);

    // Smooths every point of the windows first..last (1 <= first <= last <= point count) on up
    // to `threads` threads, ahead of the samples' sums, which then only add up known values in
    // their own order. Each point's sum is formed exactly as point_value forms it, so the values
    // do not depend on the threads.
    void smooth_windows(const std::vector<std::pair<std::int32_t, std::int32_t>>& windows,
                        int threads);

  private:
    using Run = SmoothingGrid::Run;
    using Cell = SmoothingGrid::Cell;
    using Segment = SmoothingGrid::Segment;
    using Route = SmoothingGrid::Route;
    // The 3 x 3 cells around one cell: the box of their points, and their mean once a point's
    // box has held them all. A point whose box holds the box of its 3 x 3 cells has exactly
    // their points in its sum, in point order, whatever else lies near: all such points of
    // one cell share one sum, formed once. A survey that keeps returning to a few spots (two
    // spots visited in turn, a long stop) would otherwise pay for every visit at every visit.
    struct Block {
        bool empty = true;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        bool value_known = false;
        float value = 0;
    };
    // What smoothing a cell needs of its own, one for each thread: the runs gathered around
    // the cell, and the shared sums of the blocks it has seen (a block's sum is the same
    // whichever thread forms it).
    struct Workspace {
        std::vector<const Run*> runs;
        std::vector<std::uint64_t> order;
        std::int64_t cells[4] = {1, 0, 1, 0};             // the cells `runs` holds the runs of
        std::unordered_map<std::uint64_t, Block> blocks;  // by the centre cell
    };
    static constexpr int kMaxLanes = 16;
    struct Group {
        int lanes = 0;
        std::int32_t k[kMaxLanes];
        double x[kMaxLanes], y[kMaxLanes];
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // the lanes' extent
        // Whether point (px, py) would leave the lanes' extent within `reach` on both axes.
        bool keeps_within(double px, double py, double reach) const {
            return std::max(x1, px) - std::min(x0, px) <= reach &&
                   std::max(y1, py) - std::min(y0, py) <= reach;
        }
        void add(std::int32_t point, double px, double py) {
            x0 = lanes == 0 ? px : std::min(x0, px);
            x1 = lanes == 0 ? px : std::max(x1, px);
            y0 = lanes == 0 ? py : std::min(y0, py);
            y1 = lanes == 0 ? py : std::max(y1, py);
            k[lanes] = point;
            x[lanes] = px;
            y[lanes] = py;
            ++lanes;
        }
    };
    enum class Coverage { none, some, all };
    // Whether a run lies wholly in every lane's box, wholly outside every one, or neither.
    Coverage classify(const Run& run, const Group& group) const;
    // How point k is smoothed; for the grid, its position in cells.
    Route route_of(std::int32_t k, double& u, double& v) const {
        return grid_->route_of(points_.xlon[k], points_.ylat[k], u, v);
    }
    // Smooths point k0 and, if it is smoothed on the grid, every point of its cell.
    void compute_from(std::int32_t k0);
    void queue_points() {
        if (!grid_->queued) grid_->queue_points(points_);
    }
    // Smooths every point of one cell not known yet, in groups of points close together; or
    // only those at queue_[begin, end), a part of the cell.
    void smooth_cell(std::int32_t segment, Workspace& space);
    void smooth_cell(std::int32_t segment, std::uint32_t begin, std::uint32_t end,
                     Workspace& space);
    // The lanes' coordinates, padded with NaN (never inside a box).
    struct LanePoints {
        alignas(32) double x[kMaxLanes];
        alignas(32) double y[kMaxLanes];
    };
    // The sums and counts of every lane over the gathered runs, in the form chosen; below, one
    // function for each form.
    void accumulate(const Group& group, const LanePoints& lanes,
                    const std::vector<const Run*>& runs, float* sum, std::int32_t* count) const;
    void accumulate_scalar(const Group& group, const LanePoints& lanes,
                           const std::vector<const Run*>& runs, float* sum,
                           std::int32_t* count) const;
    void accumulate_sse2(const Group& group, const LanePoints& lanes,
                         const std::vector<const Run*>& runs, float* sum,
                         std::int32_t* count) const;
    void accumulate_avx2(const Group& group, const LanePoints& lanes,
                         const std::vector<const Run*>& runs, float* sum,
                         std::int32_t* count) const;
    void sum_lanes(const Group& group, std::int64_t cx0, std::int64_t cx1, std::int64_t cy0,
                   std::int64_t cy1, Workspace& space);
    float whole_set_value();
    // The value of point k from the shared sum of the 3 x 3 cells around (cx, cy), when its
    // box holds all their points.
    bool shared_value(std::int32_t k, std::int64_t cx, std::int64_t cy, float& value,
                      Workspace& space) const;
    // The runs of the cells cx0..cx1 by cy0..cy1 into space.runs, ordered by their first point.
    void gather_runs(std::int64_t cx0, std::int64_t cx1, std::int64_t cy0, std::int64_t cy1,
                     Workspace& space) const;
    const Cell* find_cell(std::int64_t cx, std::int64_t cy) const {
        return grid_->find_cell(cx, cy);
    }

    const TrackPoints& points_;
    const SampleSeries& samples_;
    double r_;
    std::shared_ptr<SmoothingGrid> grid_;  // shared with other species' smoothers
    std::vector<float> cv_;                // concentration of each sampled point's sample
    std::vector<float> value_;
    std::vector<std::uint8_t> known_;
    bool whole_known_ = false;
    float whole_value_ = 0;
    Lanes lanes_ = Lanes::scalar;  // never `widest`: the form chosen
    int lanes_per_group_ = 8;      // sixteen with AVX2
    Workspace own_;                // of the points smoothed as they are asked for
    std::unordered_map<std::uint64_t, float> long_ranges_;
};

}  // namespace tool
