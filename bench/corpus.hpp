#pragma once
// Bus lines as the host application and the widget send them.

#include <string>
#include <vector>

struct CorpusLine {
  std::string name;
  std::string text;
};

std::vector<CorpusLine> bus_corpus();
