// The stock summary's 计算成本价格: recomputes the costs under the wait message and reports the
// outcome, "重新计算成本成功！" only when everything was written.
#pragma once

class QWidget;

namespace qz::client {

class TData;

// True when the costs were written (or nothing had changed).
bool RunCostRecompute(TData& data, QWidget* owner = nullptr);

}  // namespace qz::client
