// Whole processes for the benchmarks: one program run to its end, spawned the same way for ours
// and for the programs we compare against, and pairs of them run alternately so that the load of
// the moment weighs on both alike.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace Banc {

inline bool Disponible(const char* programme) {
  return std::system((std::string("command -v ") + programme + " >/dev/null 2>&1").c_str()) == 0;
}

// A command: its arguments, the settings added to this process's environment, the folder it
// runs in (empty: this one), its standard output (a path; standard error is thrown away).
struct Commande {
  std::vector<std::string> Arguments;
  std::vector<std::string> Ajouts;
  std::string Dossier;
  std::string Sortie = "/dev/null";
};

// Runs a command to its end, standard output into sortie or into the pipe end tube when it is
// not -1. Returns its exit code, or -1 when it could not start or did not exit.
// With processeur, the host CPU time the process took (user and system, seconds) goes there.
inline int Lance(const Commande& c, int tube = -1, double* processeur = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!c.Dossier.empty()) posix_spawn_file_actions_addchdir_np(&actions, c.Dossier.c_str());
  if (tube >= 0)
    posix_spawn_file_actions_adddup2(&actions, tube, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, c.Sortie.c_str(), O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> textes = c.Arguments;
  std::vector<char*> argv, envp;
  for (std::string& t : textes) argv.push_back(t.data());
  argv.push_back(nullptr);
  std::vector<std::string> environnement(c.Ajouts);
  for (char** e = environ; *e != nullptr; ++e) environnement.emplace_back(*e);
  for (std::string& t : environnement) envp.push_back(t.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int erreur = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int etat = 0;
  struct rusage usage {};
  if (erreur != 0 || wait4(pid, &etat, 0, &usage) != pid || !WIFEXITED(etat)) return -1;
  if (processeur)
    *processeur = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WEXITSTATUS(etat);
}

inline double Mediane(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Each iteration runs the baseline, then ours, each a whole process timed from spawn to exit
// (or, with processeur, by the host CPU time it took); the iteration's time is ours. Counters:
// both medians (ms), nous_sur_base the median of the pairs' ratios (ours over the baseline just
// before it), and ours less the baseline (medians). apres runs after each pair, untimed (to
// clear what a run left).
inline void ContreBase(benchmark::State& etat, const Commande& base, int codeBase, const Commande& nous, int codeNous,
                       const std::function<void()>& apres = {}, bool processeur = false) {
  if (!Disponible(base.Arguments[0].c_str())) {
    etat.SkipWithError((base.Arguments[0] + " is not installed").c_str());
    return;
  }
  std::vector<double> tempsBase, tempsNous;
  using Horloge = std::chrono::steady_clock;
  for (auto _ : etat) {
    double cpuBase = 0, cpuNous = 0;
    const auto t0 = Horloge::now();
    const int b = Lance(base, -1, &cpuBase);
    const auto t1 = Horloge::now();
    const int n = Lance(nous, -1, &cpuNous);
    const auto t2 = Horloge::now();
    if (b != codeBase || n != codeNous) {
      etat.SkipWithError(("exit codes " + std::to_string(b) + " and " + std::to_string(n) + ", not " +
                          std::to_string(codeBase) + " and " + std::to_string(codeNous))
                             .c_str());
      return;
    }
    tempsBase.push_back(processeur ? cpuBase : std::chrono::duration<double>(t1 - t0).count());
    tempsNous.push_back(processeur ? cpuNous : std::chrono::duration<double>(t2 - t1).count());
    etat.SetIterationTime(tempsNous.back());
    if (apres) apres();
  }
  const double mb = Mediane(tempsBase), mn = Mediane(tempsNous);
  std::vector<double> rapports;
  for (std::size_t i = 0; i < tempsBase.size(); ++i)
    if (tempsBase[i] > 0) rapports.push_back(tempsNous[i] / tempsBase[i]);
  etat.counters["base_ms"] = mb * 1e3;
  etat.counters["nous_ms"] = mn * 1e3;
  etat.counters["nous_sur_base"] = Mediane(rapports);
  etat.counters["ecart_ms"] = (mn - mb) * 1e3;
}

}  // namespace Banc
