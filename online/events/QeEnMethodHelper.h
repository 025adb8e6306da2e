#pragma once
// online/events/QeEnMethodHelper.h — scratch values the box and card events read: how the box
// being opened was obtained, and the selection after the last card use (JSON text).

#include <string>

#include "shell/Singleton.h"

enum class QeMethod { free, ad, gems, wave_up, stage_up };

std::string ToString(QeMethod method);

class QeEnMethodHelper : public Utils::Singleton<QeEnMethodHelper> {
 public:
  ::QeMethod QeMethod = ::QeMethod::free;
  std::string UseCardStatusAfter;

 protected:
  QeEnMethodHelper() = default;
};
