// The HATCH decoder (entities/entity_decoders.h): its boundary paths.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "curves/conic.h"
#include "curves/ocs.h"
#include "curves/spline.h"
#include "entities/entity_decoders.h"
#include "entities/entity_values.h"
#include "geometry/angles.h"
#include "textio/real_format.h"

namespace quilmora::entities {
namespace {

// A curve of the hatch's plane taken into the world.
class PlaneCurve final : public curves::ParamCurve {
 public:
  PlaneCurve(std::unique_ptr<curves::ParamCurve> curve, const curves::ObjectCoordinates& ocs, Real elevation)
      : curve_(std::move(curve)), ocs_(ocs), elevation_(elevation) {}
  Point3 At(Real t) const override {
    const Point3 p = curve_->At(t);
    // The inner curve's own Z is dropped: the elevation gives the height in the hatch's plane.
    return ocs_.ToWorld({p.x, p.y, elevation_});
  }
  Real from() const override { return curve_->from(); }
  Real to() const override { return curve_->to(); }
  int leastPieces() const override { return curve_->leastPieces(); }

 private:
  std::unique_ptr<curves::ParamCurve> curve_;
  curves::ObjectCoordinates ocs_;
  Real elevation_;
};

// The hatch's items read in order.
class Reader {
 public:
  Reader(const GatheredEntity& entity, std::size_t at, std::size_t end) : entity_(entity), at_(at), end_(end) {}
  bool failed() const { return failed_; }
  // The next item, which must have `code`.
  const GatheredEntity::Item* Next(std::int32_t code) {
    // A failure sticks: the position stays where it is and each later Next returns null, so
    // callers can read several values in a row and check failed() once.
    if (failed_ || at_ >= end_ || !entity_.items()[at_].tag.Is(code)) {
      failed_ = true;
      return nullptr;
    }
    return &entity_.items()[at_++];
  }
  bool Peek(std::int32_t code, std::size_t ahead = 0) const {
    // A missing item is no failure here, which makes Peek the test for optional tags.
    return !failed_ && at_ + ahead < end_ && entity_.items()[at_ + ahead].tag.Is(code);
  }
  std::int32_t Integer(std::int32_t code) {
    const GatheredEntity::Item* item = Next(code);
    std::int32_t value = 0;
    // A coordinate group's X tag is refused even when its code matches, since a plain value is
    // wanted. Without an item the result is 0.
    if (item != nullptr && (item->group >= 0 || !ParseIntegerWord(dxf::ValueWord(item->tag.valueLine), value))) {
      failed_ = true;
    }
    return value;
  }
  Real Number(std::int32_t code) {
    const GatheredEntity::Item* item = Next(code);
    Real value = 0;
    if (item != nullptr && (item->group >= 0 || !ParseRealWord(dxf::ValueWord(item->tag.valueLine), value) ||
                            !std::isfinite(value))) {
      failed_ = true;
    }
    return value;
  }
  // A 2D point (a group of X and Y).
  Point3 Point(std::int32_t code) {
    const GatheredEntity::Item* item = Next(code);
    if (item == nullptr || item->group < 0) {
      failed_ = true;
      return {};
    }
    const GatheredEntity::Group& group = entity_.groups()[static_cast<std::size_t>(item->group)];
    // A lone X fails the reader, though a point is still returned with the group's own Y.
    if (!group.hasY) failed_ = true;
    return {group.point.x, group.point.y, 0};
  }
  // Where a plain tag of `code` stands, from here on.
  void SkipTo(std::int32_t code) {
    while (at_ < end_ && !entity_.items()[at_].tag.Is(code)) ++at_;
  }

 private:
  const GatheredEntity& entity_;
  std::size_t at_, end_;
  bool failed_ = false;
};

// The angles of a hatch's arc or elliptic edge, counter-clockwise: a
// clockwise edge stores each as its complement to a turn, start and end
// swapped.
void CounterClockwise(bool ccw, Real& start, Real& end) {
  if (ccw) return;
  // Taken before `end` is overwritten, as both results need the old values. Clockwise 30 to 90
  // becomes 270 to 330, which keeps the sweep of 60 degrees.
  const Real from = 360 - end;
  end = 360 - start;
  start = from;
}

// An elliptic edge's parameter at the angle `degrees` from its major axis.
Real EllipseParameter(Real ratio, Real degrees) {
  const Real a = degrees * kRadiansPerDegree;
  // Dividing by the ratio turns the angle seen from the centre into the curve's parameter: with
  // ratio 0.5, 45 degrees gives atan2(2, 1), about 63.4 degrees. The ratio must be above 0, which
  // the caller checks. A negative result is moved up by a whole turn.
  Real t = std::atan2(std::sin(a) / ratio, std::cos(a));
  if (t < 0) t += 2 * std::numbers::pi_v<Real>;
  return t;
}

}  // namespace

// Reads the paths strictly in their stored order, each tag consumed once, so a value that is not
// used must still be read. When the result is false, `loops` may hold paths already, and only the
// return value tells whether they count.
bool DecodeHatch(const GatheredEntity& entity, std::vector<Path>& loops) {
  loops.clear();
  const GatheredEntity::Record& record = entity.records()[0];
  const curves::ObjectCoordinates ocs = OcsOf(entity, record);
  Point3 elevationPoint;
  // The elevation is the Z of the record's first group 10, or 0 without one.
  const Real elevation = PointOf(entity, record, 10, elevationPoint) ? elevationPoint.z : 0;
  Reader in(entity, record.begin + 1, record.end);
  // Passes over the tags before the path count. Without a 91 the position reaches the end, and the
  // next read fails.
  in.SkipTo(91);
  const std::int32_t paths = in.Integer(91);
  const auto world = [&](const Point3& p) { return ocs.ToWorld({p.x, p.y, elevation}); };
  // Counts come from the record and may be far too large; the check of failed() ends the loop once
  // the items run out. A negative count runs no pass.
  for (std::int32_t path = 0; path < paths && !in.failed(); ++path) {
    const std::int32_t flags = in.Integer(92);
    Path loop;
    loop.SetClosed(true);
    // With bit 2 set the path is a ring of vertices with bulges; otherwise it is a list of typed
    // edges.
    if ((flags & 2) != 0) {
      const bool bulges = in.Integer(72) != 0;
      in.Integer(73);  // closed or not, a boundary always is
      const std::int32_t count = in.Integer(93);
      struct Vertex {
        Point3 point;
        Real bulge = 0;
      };
      std::vector<Vertex> vertices;
      for (std::int32_t i = 0; i < count && !in.failed(); ++i) {
        Vertex v{in.Point(10), 0};
        // The bulge may be left out for single vertices, whose side is then straight.
        if (bulges && in.Peek(42)) v.bulge = in.Number(42);
        vertices.push_back(v);
      }
      // A single vertex gives no side. The modulo adds the closing one: of four vertices, the last
      // side runs from 3 to 0.
      for (std::size_t i = 0; i < vertices.size() && vertices.size() > 1; ++i) {
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[(i + 1) % vertices.size()];
        if (a.bulge != 0) {
          // The arc is built about the plain Z axis, in the hatch's own plane, and PlaneCurve then
          // takes it into the world. Giving Bulge the hatch's system as well would apply it twice.
          loop.AddCurve(std::make_unique<PlaneCurve>(
              std::make_unique<curves::Conic>(
                  curves::Conic::Bulge(curves::ObjectCoordinates({0, 0, 1}), a.point, b.point, a.bulge)),
              ocs, elevation));
        } else {
          loop.AddEdge(world(a.point), world(b.point));
        }
      }
    } else {
      const std::int32_t edges = in.Integer(93);
      for (std::int32_t e = 0; e < edges && !in.failed(); ++e) {
        const std::int32_t kind = in.Integer(72);
        std::unique_ptr<curves::ParamCurve> curve;
        if (kind == 1) {
          const Point3 a = in.Point(10);
          const Point3 b = in.Point(11);
          loop.AddEdge(world(a), world(b));
          // A straight edge is already in the world and leaves `curve` empty, so it must not reach
          // the AddCurve below.
          continue;
        }
        if (kind == 2) {
          const Point3 centre = in.Point(10);
          const Real radius = in.Number(40);
          const Real start = in.Number(50);
          const Real end = in.Number(51);
          const bool ccw = in.Integer(73) != 0;
          if (!(radius > 0)) break;
          Real from = start, to = end;
          CounterClockwise(ccw, from, to);
          curve = std::make_unique<curves::Conic>(
              curves::Conic::DegreeArc(curves::ObjectCoordinates({0, 0, 1}), centre, radius, from, to));
        } else if (kind == 3) {
          const Point3 centre = in.Point(10);
          const Point3 major = in.Point(11);
          const Real ratio = in.Number(40);
          Real start = in.Number(50);
          Real end = in.Number(51);
          const bool ccw = in.Integer(73) != 0;
          if (!(ratio > 0 && ratio <= 1) || (major.x == 0 && major.y == 0)) break;
          CounterClockwise(ccw, start, end);
          // Judged before the angles are reduced: 0 and 360 both reduce to 0, and the full turn
          // could no longer be told from an empty sweep.
          const bool whole = std::fabs(end - start) >= 360;
          const Real from = EllipseParameter(ratio, std::fmod(start, 360));
          Real to = whole ? from + 2 * std::numbers::pi_v<Real> : EllipseParameter(ratio, std::fmod(end, 360));
          // An arc past the major axis must still end after it starts: 270 to 90 degrees gives
          // 3π/2 and π/2, and the end becomes 5π/2.
          if (to <= from) to += 2 * std::numbers::pi_v<Real>;
          curve = std::make_unique<curves::Conic>(curves::Conic::Ellipse(centre, major, {0, 0, 1}, ratio, from, to));
        } else if (kind == 4) {
          const std::int32_t degree = in.Integer(94);
          const bool rational = in.Integer(73) != 0;
          // Read only to move past it.
          in.Integer(74);
          const std::int32_t knotCount = in.Integer(95);
          const std::int32_t controlCount = in.Integer(96);
          std::vector<Real> knots, weights;
          std::vector<Point3> control;
          for (std::int32_t k = 0; k < knotCount && !in.failed(); ++k) knots.push_back(in.Number(40));
          for (std::int32_t k = 0; k < controlCount && !in.failed(); ++k) {
            control.push_back(in.Point(10));
            if (rational && in.Peek(42)) weights.push_back(in.Number(42));
          }
          // Fit data (from R2010 on): a 97 and its fit points. Before the
          // path's last edge a 97 can be nothing else; after it, a 97 is
          // the fit count when the fit points or the path's own 97 (its
          // boundary objects) follow, and the path's own otherwise.
          const bool lastEdge = e + 1 == edges;
          // After the last edge, a 97 followed by a 330 is left for the path's own count below,
          // while of two 97s in a row the first is the fit count.
          if (in.Peek(97) && (!lastEdge || in.Peek(11, 1) || in.Peek(97, 1))) {
            const std::int32_t fit = in.Integer(97);
            for (std::int32_t k = 0; k < fit && !in.failed(); ++k) in.Point(11);
            // Groups 12 and 13 are looked for only after fit points. Like those points they are
            // read past and not used: the curve comes from the control points.
            if (fit > 0 && in.Peek(12)) in.Point(12);
            if (fit > 0 && in.Peek(13)) in.Point(13);
          }
          auto spline = std::make_unique<curves::Spline>();
          // The reader is checked first, so that lists cut short by a failure never reach
          // SetControl.
          if (in.failed() || !spline->SetControl(degree, std::move(control), std::move(knots), std::move(weights))) {
            break;
          }
          curve = std::move(spline);
        } else {
          break;
        }
        loop.AddCurve(std::make_unique<PlaneCurve>(std::move(curve), ocs, elevation));
      }
    }
    // The boundary objects.
    const std::int32_t sources = in.Integer(97);
    // The entries are stepped over so that the next path's 92 comes next.
    for (std::int32_t k = 0; k < sources && !in.failed(); ++k) in.Next(330);
    loops.push_back(std::move(loop));
  }
  return !in.failed() && !loops.empty();
}

}  // namespace quilmora::entities
