/*
 * Holds the fault plan the doubles consult: Arm sets which counted call fails and how, Enter
 * counts each call and decides, and calls/failed let a test report what happened.
 */
#include "tests/doubles/fault_plan.h"

#include "base/failure.h"

namespace doubles {

// Fallback for a value outside the enum.
const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kThrows:
      return "throws";
    case Fault::kFails:
      return "fails";
    case Fault::kEndsEarly:
      return "ends early";
  }
  return "?";
}

FaultPlan::FaultPlan(std::vector<Operation> known) {
  // If a name repeats, the later entry's ways replace the earlier ones.
  for (Operation& operation : known) known_[operation.name] = std::move(operation.ways);
}

// Each Arm starts a fresh run: the count, the target and any earlier failure are all cleared.
void FaultPlan::Arm(std::optional<std::uint64_t> at, Fault how) {
  armed_ = true;
  at_ = at;
  target_.reset();
  how_ = how;
  calls_.clear();
  failed_.reset();
}

void FaultPlan::Arm(std::string operation, std::string about, Fault how, int nth) {
  Arm(std::nullopt, how);
  target_ = Call{std::move(operation), std::move(about)};
  target_calls_left_ = nth;
}

std::string FaultPlan::FailureText(const std::string& operation) {
  return "模拟的系统故障：" + operation + " 失败";
}

// When unarmed, nothing is counted and no call fails. By position, `at` is compared after the
// push, so at=3 picks the third call of any kind. By target, only matching calls reach the
// decrement thanks to &&: with nth=2 the counter goes 2→1 and then 1→0, which fails. Later matches
// go below zero, so a run fails at most once.
bool FaultPlan::Enter(const char* operation, std::string_view about) {
  if (!armed_) return false;
  calls_.push_back({operation, std::string(about)});
  const bool chosen = at_ ? calls_.size() == *at_
                          : target_ && target_->operation == operation && target_->about == about &&
                                --target_calls_left_ == 0;
  if (!chosen) return false;
  // Recorded before the throw, so the failed call is known for kThrows too.
  failed_ = calls_.back();
  if (how_ == Fault::kThrows) throw base::Failure(FailureText(operation));
  return true;
}

const std::vector<Fault>& FaultPlan::WaysOf(const std::string& operation) const {
  // A function-local static, so the returned reference stays valid for names the plan does not
  // know.
  static const std::vector<Fault> kNone;
  auto found = known_.find(operation);
  return found == known_.end() ? kNone : found->second;
}

std::vector<std::string> FaultPlan::Known() const {
  std::vector<std::string> names;
  // Names come out in the map's sorted order, not in the order they were given.
  for (const auto& [name, ways] : known_) names.push_back(name);
  return names;
}

}  // namespace doubles
