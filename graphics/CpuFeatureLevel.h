#pragma once
// The processor level that picks the kernel column of every new image:
// 1 = no identification instruction, 2 = identification but no MMX,
// 3 = MMX without conditional moves, 4 = MMX with conditional moves.
// Levels 1 and 2 select the plain kernels, 3 and 4 the MMX ones.

// Probes once per process; later calls return the stored level.
int CpuFeatureLevel();

// Replaces the stored level (0 probes again on the next call). Lets tests
// and benchmarks run the plain column on a processor that has MMX.
void SetCpuFeatureLevel(int level);
