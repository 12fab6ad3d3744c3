// Fault injection for the test doubles: every operation the doubles carry out for the program
// is counted, and the call chosen fails in one of the ways that operation can fail. The doubles
// ask the plan at the start of each operation; the plan knows, per operation, how it can fail.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace doubles {

// How one call fails.
enum class Fault {
  kThrows,     // raises base::Failure (the system's error, or memory run out)
  kFails,      // reports failure: false, nothing, an empty answer, or does nothing at all
  kEndsEarly,  // a wait returns at once
};

const char* FaultName(Fault fault);

// An operation the doubles count, by the name they give it, and the ways it can fail; none
// for an operation that cannot fail (a clock, a flag set on a control).
struct Operation {
  const char* name;
  std::vector<Fault> ways;
};

class FaultPlan {
 public:
  // The operations this plan counts, with the ways each can fail.
  explicit FaultPlan(std::vector<Operation> known);

  // Starts counting from zero; the `at`-th call (from 1) fails `how`, or none when unset.
  void Arm(std::optional<std::uint64_t> at = std::nullopt, Fault how = Fault::kThrows);
  // Starts counting from zero; the `nth` call (from 1) of the operation about `about` fails
  // `how`.
  void Arm(std::string operation, std::string about, Fault how, int nth = 1);
  // Stops counting: what the doubles do after this is the test's own doing.
  void Disarm() { armed_ = false; }

  // Called by a double as an operation starts. Throws the failure for kThrows; returns true
  // when this call fails otherwise, so that the double answers with its failure.
  bool Enter(const char* operation, std::string_view about = {});

  struct Call {
    std::string operation;
    std::string about;  // what it was asked about (a path, a resource), for the report
  };
  // Every call counted since Arm, in order.
  const std::vector<Call>& calls() const { return calls_; }
  // The call that failed, once it has.
  const std::optional<Call>& failed() const { return failed_; }
  Fault how() const { return how_; }
  // The text the thrown failure carries.
  static std::string FailureText(const std::string& operation);

  const std::vector<Fault>& WaysOf(const std::string& operation) const;
  std::vector<std::string> Known() const;

 private:
  std::map<std::string, std::vector<Fault>> known_;
  bool armed_ = false;
  std::optional<std::uint64_t> at_;
  std::optional<Call> target_;
  int target_calls_left_ = 0;
  Fault how_ = Fault::kThrows;
  std::vector<Call> calls_;
  std::optional<Call> failed_;
};

}  // namespace doubles
