#pragma once

// The entity section's stream gathered into whole entities: each entity's
// tags and coordinate groups from its code 0 tag to the next, a POLYLINE
// with its VERTEX entities and SEQEND as one, an INSERT with its ATTRIB
// entities and SEQEND as one when it says they follow (66 = 1). Each whole
// entity goes, sealed, to the sink as soon as it is known to be whole: at
// its SEQEND, at the next entity's start, or at Flush.

#include "dxf/entity_assembler.h"
#include "entities/entity_kind.h"
#include "entities/gathered_entity.h"

namespace quilmora::entities {

class GatheredSink {
 public:
  virtual ~GatheredSink() = default;
  virtual void OnGathered(GatheredEntity& entity) = 0;
};

class EntityGatherer {
 public:
  explicit EntityGatherer(GatheredSink& sink) : sink_(sink) {}

  // An entity is being gathered (from its start to its hand-over).
  bool gathering() const { return gathering_; }

  // An entity's code 0 tag: a follower joins the one gathered, anything
  // else hands that one over and starts anew.
  void Start(const dxf::Tag& tag);
  // A tag or a coordinate group of the entity gathered.
  void AddTag(const dxf::Tag& tag);
  void AddGroup(const dxf::CoordinateGroup& group) { entity_.AddGroup(group); }
  // The end of one entity of the stream: the gathered one goes over unless
  // followers are still to come.
  void End() {
    if (gathering_ && (!joining_ || last_ == Kind::SequenceEnd)) Flush();
  }
  // The gathered entity goes over, whole or not (at the section's end).
  void Flush();

 private:
  GatheredSink& sink_;
  GatheredEntity entity_;
  bool gathering_ = false;
  bool joining_ = false;  // VERTEX, ATTRIB and SEQEND entities join the one gathered
  bool insert_ = false;   // the one gathered is an INSERT, so far alone
  Kind last_ = Kind::Copied;  // of the last entity gathered
};

}  // namespace quilmora::entities
