#pragma once
// online/events/QeEnMethodHelper.h — scratch values that game code stores just before some
// behaviour events, read (never cleared) by the events: how the box being opened was obtained,
// and the card selection (JSON text) before a use-button press and after a card was put to use.

#include <string>

#include "online/events/QeEventEnums.h"
#include "shell/Singleton.h"

class QeEnMethodHelper : public Utils::Singleton<QeEnMethodHelper> {
 public:
  ::QeMethod QeMethod = ::QeMethod::unknow;
  std::string UseCardStatusBefore;
  std::string UseCardStatusAfter;

 protected:
  QeEnMethodHelper() = default;
};
