#pragma once
// Why a text is not one complete flat JSON catalogue, at the first place where it departs from
// one: a Problem of the one table (problems/problem.h), of those in flat_problems. Bindings
// number it by flat_code and list the words of flat_problem_names.

#include "problems/problem.h"

namespace msgscan {

using Departure = Problem;

}  // namespace msgscan
