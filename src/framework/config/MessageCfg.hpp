#pragma once
// A message text row: keyed by its string `key`, one column per language. Not an IConfig: the
// message registry is separate from the integer-keyed tables.

#include <string>

#include "framework/config/ConfigRow.hpp"

namespace Common::GameCore {

class MessageCfg {
 public:
  PASTURE_CONFIG_ROW(MessageCfg, "Common.GameCore.MessageCfg", key, message, cn, cn_sc, cn_tr, de, fr, es, pt, jp,
                     ru, th)

  const std::string& Key() const { return key; }
  // The default text, used for every language without a column of its own in use.
  const std::string& Message() const { return message; }
  const std::string& Cn() const { return cn; }
  const std::string& Cn_SC() const { return cn_sc; }
  const std::string& Cn_TR() const { return cn_tr; }
  const std::string& De() const { return de; }
  const std::string& Fr() const { return fr; }
  const std::string& Es() const { return es; }
  const std::string& Pt() const { return pt; }
  const std::string& Jp() const { return jp; }
  const std::string& Ru() const { return ru; }
  const std::string& Th() const { return th; }

  std::string key;
  std::string message;
  std::string cn;
  std::string cn_sc;
  std::string cn_tr;
  std::string de;
  std::string fr;
  std::string es;
  std::string pt;
  std::string jp;
  std::string ru;
  std::string th;
};

}  // namespace Common::GameCore
