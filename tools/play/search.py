#!/usr/bin/env python3
"""Finds input scripts for a room by search: a greedy choice among short input
macros, each judged two macros ahead, played on the simulator from its own
snapshots (korvenal-sim --serve forks itself, so trying a macro costs only its
steps). The agent is led along waypoints to the room's exit (a target room) or
to the level's end ("clear"); a death rules a choice out, health and kills
weigh in.

    tools/play/search.py CONFIG.json

CONFIG (JSON):
  sim        the simulator (default: build-test/korvenal-sim)
  args       its arguments, e.g. "--start level:1 --character 0 --difficulty 0"
  prefix     a script file played before the search (optional)
  from       the step the search begins at (the prefix's length)
  agent      0 the gun agent, 1 the melee agent (which attack macros exist)
  wp         waypoints [x, y, radius] in room pixels, the agent's box top-left;
             y < 0 measures x only
  target     the room number to reach, "clear" (a level_clear event) or
             "waypoints" (the last waypoint: a search in stages)
  through    the target counts only after every waypoint (a detour, e.g. to
             a pickup, that passes the exit on the way); reaching it sooner
             rules the choice out
  dirs       the directions to try, default ["RIGHT", "LEFT"]
  up         also try UP, UP+RIGHT and UP+LEFT (ladders, lifts)
  door       also try a tap of UP (doors that open on it)
  drop       macro names left out; extra_macros {name: [[KEYS, N], ...]}
  opening    [[KEYS, N], ...] played first, as given
  health_w, kill_w, beam, max   weights, the choices looked at twice, decisions
  boss_w     the weight of the boss's health (a fight: each point it loses
             counts boss_w), default 0
  hurt_w     the cost of each hit the agent takes, shield or god or not (health
             alone does not see a hit under --god, and a search that only weighs
             health may settle where it is hit again and again, or take a hit that
             a heart later makes good); default 0
  below_w    the cost of each pixel the agent is below the next waypoint's y
             (more than 4), so a jump that falls short into a pit beside a
             ledge does not score as nearly there; default 0
  back       go back this many decisions (ruling out the macro chosen there)
             instead of giving up, after a death, after more than `max_hurts`
             hits, or after `patience` decisions (default 25) without reaching
             a waypoint; a long room is then searched along dense waypoints
  out        the script file the found lines are written to (from `from` on)

Prints every decision, then OK or FAIL with the last state. The lines found are
written either way, so a failed search can be cut and resumed.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

STATE_KEYS = ['step', 'room', 'x', 'y', 'vx', 'vy', 'health', 'deaths', 'hurts', 'kills', 'clears', 'boss', 'floor']


class Sim:
    """One served simulator: `run` holds keys for some steps, `fork` snapshots
    the state, `unfork` goes back to the last snapshot."""

    def __init__(self, sim, args, prefix_lines, serve_from):
        self.dir = tempfile.mkdtemp(prefix='korvenal-search.')
        script = os.path.join(self.dir, 'prefix.txt')
        with open(script, 'w') as f:
            f.write('\n'.join(prefix_lines) + '\n')
        # The run's save goes to its own folder, never the player's.
        env = dict(os.environ, XDG_DATA_HOME=self.dir, SDL_AUDIODRIVER='dummy', SDL_VIDEODRIVER='dummy',
                   ASAN_OPTIONS='detect_leaks=0')
        cmd = [sim] + args + ['--serve', str(serve_from), '--script', script]
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  env=env, text=True, bufsize=1)
        self.state = self._state()

    def _line(self):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError('the simulator ended')
            line = line.strip()
            if line.startswith('E '):
                raise RuntimeError('the simulator refused a command: ' + line[2:])
            if line in ('C', 'P') or line.startswith('S '):
                return line

    def _state(self):
        line = self._line()
        if not line.startswith('S '):
            raise RuntimeError('expected a state line, got ' + line)
        words = line.split()
        state = {k: float(v) for k, v in zip(STATE_KEYS, words[1:])}
        state['screen'] = words[len(STATE_KEYS) + 1] if len(words) > len(STATE_KEYS) + 1 else '-'
        # In a boss's room: its state and the box its hits land on.
        extra = words[len(STATE_KEYS) + 2:]
        state['boss_state'] = extra[0] if extra else '-'
        for k, v in zip(('tx', 'ty', 'tw', 'th'), extra[1:]):
            state[k] = float(v)
        return state

    def _send(self, command):
        self.p.stdin.write(command + '\n')
        self.p.stdin.flush()

    def run(self, keys, steps):
        self._send('K %s %d' % (keys, steps))
        self.state = self._state()
        return self.state

    def _expect(self, word):
        line = self._line()
        if line != word:
            raise RuntimeError('expected %s, got %s' % (word, line))
        self.state = self._state()
        return self.state

    def fork(self):
        self._send('F')
        return self._expect('C')

    def unfork(self):
        self._send('Q')
        return self._expect('P')

    def close(self):
        try:
            self._send('Q')
            self.p.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        self.p.wait()


def macros_for(agent, dirs=('RIGHT', 'LEFT')):
    """Short input pieces a player would use: walk, jumps of three heights,
    a run-up jump, and the agent's attacks (X jumps, C attacks)."""
    macros = {}
    for d in dirs:
        k = d[0]
        macros[k] = [(d, 20)]
        macros[k + 'J'] = [(d, 1), (d + '+X', 15), (d, 24)]
        macros[k + 'H'] = [(d, 1), (d + '+X', 5), (d, 20)]
        macros[k + 'RJ'] = [(d, 10), (d + '+X', 15), (d, 25)]
        macros[k + 'JW'] = [(d, 1), (d + '+X', 15), ('-', 24)]  # jump forward, then drift
        if agent == 0:
            macros[k + 'C'] = [(d + '+C', 20)]
            macros[k + 'JC'] = [(d, 1), (d + '+X+C', 15), (d + '+C', 24)]
            macros['S' + k] = [(d, 1), ('C', 30)]
        else:
            macros['S' + k] = [(d, 1), ('-', 1), ('C', 3), ('-', 5), ('C', 3), ('-', 5), ('C', 3), ('-', 10)]
            macros[k + 'JS'] = [(d, 1), (d + '+X', 12), (d + '+C', 3), (d, 20)]
    macros['J'] = [('-', 1), ('X', 15), ('-', 24)]
    macros['W'] = [('-', 20)]
    return macros


class Searcher:
    def __init__(self, sim, waypoints, target, macros, step_piece=5, health_w=2500, kill_w=150, beam=5,
                 verbose=True, boss_w=0, hurt_w=0, below_w=0, through=False):
        self.sim = sim
        self.wp = waypoints
        self.target = target
        self.macros = macros
        self.piece = step_piece
        self.deaths0 = sim.state['deaths']
        self.wpi = 0
        self.log = []  # (keys, steps) as played
        self.health_w = health_w
        self.kill_w = kill_w
        self.boss_w = boss_w
        self.hurt_w = hurt_w
        self.below_w = below_w
        self.through = through
        self.beam = beam
        self.verbose = verbose

    @staticmethod
    def dist(state, x, y):
        return abs(state['x'] - x) if y < 0 else math.hypot(state['x'] - x, state['y'] - y)

    def advance(self, state, wpi):
        while wpi < len(self.wp) and self.dist(state, self.wp[wpi][0], self.wp[wpi][1]) <= self.wp[wpi][2]:
            wpi += 1
        return wpi

    def reached(self, state, wpi=None):
        if self.target == 'clear':
            return state['clears'] > 0
        if self.target == 'waypoints':
            return (self.wpi if wpi is None else wpi) >= len(self.wp)
        return self.target is not None and state['room'] == self.target

    def early(self, state, wpi):
        """The target reached before the waypoints that must come first."""
        return self.through and wpi < len(self.wp) and self.reached(state)

    def score(self, state, wpi):
        if state['deaths'] > self.deaths0 or self.early(state, wpi):
            return -1e9
        if self.reached(state, wpi):
            return 1e8 - state['step']
        s = wpi * 1000.0
        if wpi < len(self.wp):
            x, y = self.wp[wpi][0], self.wp[wpi][1]
            s -= self.dist(state, x, y)
            if y >= 0 and state['y'] > y + 4:
                s -= self.below_w * (state['y'] - y - 4)
        s -= self.hurt_w * state['hurts']
        return s + self.health_w * state['health'] + self.kill_w * state['kills'] - self.boss_w * state['boss']

    def play(self, seq, wpi, record=False):
        state = self.sim.state
        for keys, n in seq:
            left = n
            while left > 0:
                k = min(self.piece, left)
                state = self.sim.run(keys, k)
                if record:
                    self.log.append((keys, k))
                left -= k
                wpi = self.advance(state, wpi)
                if state['deaths'] > self.deaths0 or self.reached(state, wpi):
                    return state, wpi
        return state, wpi

    def tried(self, seq, wpi):
        """The score of a macro played from here, and where it leaves the waypoints; the state is kept."""
        self.sim.fork()
        state, w = self.play(seq, wpi)
        result = (self.score(state, w), state, w)
        self.sim.unfork()
        return result

    def decide(self):
        first = sorted(((self.tried(seq, self.wpi)[0], name) for name, seq in self.macros.items()), reverse=True)
        best = None
        for s1, name in first[:self.beam]:
            if s1 <= -1e8 or s1 >= 1e7:
                candidate = (s1, name, None)
            else:
                self.sim.fork()
                _, w = self.play(self.macros[name], self.wpi)
                s2, then = max((self.tried(seq, w)[0], n2) for n2, seq in self.macros.items())
                self.sim.unfork()
                candidate = (s2, name, then)
            if best is None or candidate[0] > best[0]:
                best = candidate
        return best

    def go(self, max_decisions=200):
        for i in range(max_decisions):
            score, name, then = self.decide()
            state, self.wpi = self.play(self.macros[name], self.wpi, record=True)
            if self.verbose:
                print('%4d %-4s ->%-4s score=%9.1f step=%d room=%d x=%.0f y=%.0f health=%d wp=%d/%d deaths=%d '
                      'kills=%d boss=%g' % (i, name, then, score, state['step'], state['room'], state['x'],
                                            state['y'], state['health'], self.wpi, len(self.wp), state['deaths'],
                                            state['kills'], state['boss']), flush=True)
            if state['deaths'] > self.deaths0:
                print('DIED')
                return False
            if self.early(state, self.wpi):
                print('LEFT EARLY')
                return False
            if self.reached(state):
                return True
        return False


def rule_out(bans, chosen, j):
    """Going back to decision j: what was chosen there is ruled out there, and
    what was ruled out later is free again."""
    bans.setdefault(j, set())
    if j < len(chosen):
        bans[j].add(chosen[j])
    for k in [k for k in bans if k > j]:
        del bans[k]


class BackSearcher(Searcher):
    """The greedy search that goes back instead of giving up: after a death,
    after more hits than `max_hurts`, or after `patience` decisions without
    reaching a waypoint, it returns `back` decisions, rules out the macro chosen
    there and plays on from a replay of what was kept."""

    def __init__(self, restart, back=4, max_hurts=1000, patience=25, max_restarts=300, **kw):
        self.restart_sim = restart  # (script lines, serve step) -> Sim
        self.back_n, self.max_hurts, self.patience, self.max_restarts = back, max_hurts, patience, max_restarts
        super().__init__(restart([], 0), **kw)
        self.hurts0 = self.sim.state['hurts']
        self.marks, self.chosen, self.bans, self.restarts = [], [], {}, 0
        self.progress = 0  # the decision at which the last waypoint was reached

    def decide(self):
        banned = self.bans.get(len(self.marks), set())
        saved = self.macros
        self.macros = {k: v for k, v in saved.items() if k not in banned} or saved
        try:
            return super().decide()
        finally:
            self.macros = saved

    def back(self, i, why):
        j = max(0, i - self.back_n)
        rule_out(self.bans, self.chosen, j)
        if j < len(self.marks):
            self.log, self.wpi = self.log[:self.marks[j][0]], self.marks[j][1]
        self.marks, self.chosen = self.marks[:j], self.chosen[:j]
        self.progress = j
        self.sim.close()
        self.sim = self.restart_sim(self.log, 1)
        self.restarts += 1
        print(why, 'back to', j, 'ruled out', sorted(self.bans[j]), 'step', self.sim.state['step'], flush=True)

    def go(self, max_decisions=200):
        while len(self.marks) < max_decisions:
            i = len(self.marks)
            score, name, then = self.decide()
            self.marks.append((len(self.log), self.wpi))
            self.chosen.append(name)
            before = self.wpi
            state, self.wpi = self.play(self.macros[name], self.wpi, record=True)
            if self.wpi > before:
                self.progress = i + 1
            if self.verbose:
                print('%4d %-4s ->%-4s score=%9.1f step=%d room=%d x=%.0f y=%.0f health=%d wp=%d/%d deaths=%d '
                      'hurts=%d kills=%d' % (i, name, then, score, state['step'], state['room'], state['x'],
                                             state['y'], state['health'], self.wpi, len(self.wp), state['deaths'],
                                             state['hurts'], state['kills']), flush=True)
            if self.reached(state) and not self.early(state, self.wpi) and state['deaths'] <= self.deaths0:
                return True
            why = None
            if state['deaths'] > self.deaths0 or self.early(state, self.wpi):
                why = 'DIED'
            elif state['hurts'] - self.hurts0 > self.max_hurts:
                why = 'HURT'
            elif i + 1 - self.progress >= self.patience:
                why = 'STUCK'
            if why:
                if self.restarts >= self.max_restarts:
                    return False
                # Stuck: go back from where the last waypoint was reached.
                self.back(self.progress if why == 'STUCK' else i, why)
        return False


def to_lines(log, start):
    """The played (keys, steps) pieces from step `start` as script lines, and the step after them."""
    merged = []
    for keys, n in log:
        if merged and merged[-1][0] == keys:
            merged[-1][1] += n
        else:
            merged.append([keys, n])
    lines, step = [], start
    for keys, n in merged:
        if keys != '-':
            lines.append('%d-%d %s' % (step, step + n - 1, keys) if n > 1 else '%d %s' % (step, keys))
        step += n
    return lines, step


def main(path):
    cfg = json.load(open(path))
    prefix = open(cfg['prefix']).read().splitlines() if cfg.get('prefix') else []
    sim = Sim(cfg.get('sim', 'build-test/korvenal-sim'), cfg['args'].split(), prefix, cfg['from'])
    print('start', sim.state, flush=True)
    macros = macros_for(cfg['agent'], tuple(cfg.get('dirs', ['RIGHT', 'LEFT'])))
    for name in cfg.get('drop', []):
        macros.pop(name, None)
    if cfg.get('up'):
        macros['U'] = [('UP', 20)]
        macros['UR'] = [('UP+RIGHT', 20)]
        macros['UL'] = [('UP+LEFT', 20)]
    if cfg.get('door'):
        macros['D'] = [('UP', 4)]
    for name, seq in cfg.get('extra_macros', {}).items():
        macros[name] = [tuple(x) for x in seq]
    weights = dict(health_w=cfg.get('health_w', 2500), kill_w=cfg.get('kill_w', 150), beam=cfg.get('beam', 5),
                   boss_w=cfg.get('boss_w', 0), hurt_w=cfg.get('hurt_w', 0), below_w=cfg.get('below_w', 0),
                   through=cfg.get('through', False))
    waypoints = [tuple(w) for w in cfg['wp']]
    if cfg.get('back'):
        sim.close()

        def restart(log, _):
            lines, end = to_lines(log, cfg['from'])
            return Sim(cfg.get('sim', 'build-test/korvenal-sim'), cfg['args'].split(), prefix + lines, end)

        searcher = BackSearcher(restart, back=cfg['back'], max_hurts=cfg.get('max_hurts', 1000),
                                patience=cfg.get('patience', 25), waypoints=waypoints, target=cfg.get('target'),
                                macros=macros, **weights)
    else:
        searcher = Searcher(sim, waypoints, cfg.get('target'), macros, **weights)
    for keys, n in cfg.get('opening', []):
        searcher.play([(keys, n)], searcher.wpi, record=True)
    ok = searcher.go(cfg.get('max', 200))
    lines, end = to_lines(searcher.log, cfg['from'])
    print('OK' if ok else 'FAIL', 'end step', end, searcher.sim.state)
    with open(cfg['out'], 'w') as f:
        f.write('\n'.join(lines) + '\n')
    searcher.sim.close()
    return 0 if ok else 1


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
