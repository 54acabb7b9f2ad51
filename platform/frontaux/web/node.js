// Run as `node demofondu.js` in a folder holding the pictures: the program headless, its
// settings from the environment, its exit code the process's.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) AllumeMachine();
