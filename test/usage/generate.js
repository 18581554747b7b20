'use strict';
// Source files full of what trips a search for keys: calls inside comments, strings, regular
// expressions and JSX text; templates with nested holes and braces; divisions next to calls;
// escapes and characters beyond the BMP. Each file is valid JSX (oxc-parser reads it without an
// error) and made from a seed, so that a failing one can be made again.

const { random } = require('../support/random');

// Each takes a number to vary its keys by.
const FRAGMENTS = [
  (n) => `// t('comment.${n}') i18n.t("x")\n`,
  (n) => `/* t("block.${n}") <Trans i18nKey="no"/> */ `,
  (n) => `const s${n} = "t('string.${n}')" + 't("single.${n}")';\n`,
  (n) => `const r${n} = /['"\`]t\\('regex.${n}'\\)[/]/g;\n`,
  (n) => `const d${n} = x / 2 / t('div.${n}') / (y) / 3;\n`,
  (n) => `const c${n} = /[/'"]/.test(s) ? t('after.regex.${n}') : null;\n`,
  (n) => `const tp${n} = \`t('tpl.text') \${t('tpl.inner.${n}')} \${ { a: \`\${t(\`deep.\${n}\`)}\` }.a } }\`;\n`,
  (n) => `t('plain.${n}'); i18n.t("ns${n}:key.${n}", { count: 2 }); t(\`static.tpl.${n}\`);\n`,
  (n) => `t('prefix.${n}.' + x + 'y'); t(cond ? 'a.${n}' : 'b'); t(key${n}); t();\n`,
  (n) => `const el${n} = <div title="t('attr.${n}')">it's t('text.${n}') // no {t('jsx.child.${n}')} <Trans i18nKey="jsx.trans.${n}" values={{ n }} /> {/* t('no') */}</div>;\n`,
  (n) => `const fr${n} = <><Trans i18nKey={'jsx.expr.${n}'} />{cond && <b>{t(\`jsx.\${k}.${n}\`)}</b>}<Trans i18nKey={\`jsx.t.${n}\`}>x</Trans></>;\n`,
  (n) => `t('esc\\'aped.\\u00e9\\x41\\u{1F600}.${n}'); t("q\\"uote.${n}");\n`,
  (n) => `t('ключ.😀.${n}'); /* 😀 */ t(\`é\${"t('no')"}\`);\n`,
  (n) => `function f${n}() { return /'/.test(a) && t('ret.${n}'); }\n`,
  (n) => `const o${n} = { a: { b: t('obj.${n}') }, t: 'x' }; x.t('member.${n}'); foo().t('call.${n}');\n`,
  (n) => `const g${n} = (v) => t('arrow.${n}') / 2; i18n?.t('optional.${n}');\n`,
  (n) => `arr[0] / t('after.bracket.${n}') / 3;\n{ } /t('block.regex.${n}')/g.test(s);\n`,
  (n) => `const cm${n} = '/*'; t('after.fake.comment.${n}'); const ce${n} = '*/';\n`,
  (n) => `const sl${n} = \`//\${t('tpl.slash.${n}')}\`; const q${n} = '\${t("no")}';\n`,
  (n) => `const num${n} = 1e+5 / t('num.${n}') + .5 / 2;\n`,
  (n) => `class C${n} { m() { return this.t('this.${n}') + t(\`m.${n}\`); } }\n`,
  (n) => `const nested${n} = t(t('inner.${n}'), { defaultValue: t('default.${n}') });\n`,
  (n) => `t(...args${n}); t(\`a\${b}\` + '.${n}');\n`,
  // FormatJS: descriptors, with ids in places where no descriptor is.
  (n) => `intl.formatMessage({ id: 'fm.${n}', defaultMessage: 'id: {x}' }, { x: { id: 'values.${n}' } });\n`,
  (n) => `const m${n} = defineMessages({ a: { id: "dm.${n}", description: '{ id: "no" }' }, [k]: { 'id': \`dm.q.${n}\` } });\n`,
  (n) => `const fm${n} = <FormattedMessage id="jsx.fm.${n}" values={{ id: 'no' }} />; formatMessage(messages.x${n}); ({ id: 'bare.${n}' });\n`,
  (n) => `formatMessage({ ...base, id: cond ? 'no' : 'also.no', description: \`\${x}\` });\n`,
];

function generateSource(seed, fragments = 40) {
  const next = random(seed);
  let text = `import { t, i18n } from './i18n';\n`;
  for (let i = 0; i < fragments; i++) {
    text += FRAGMENTS[Math.floor(next() * FRAGMENTS.length)](seed * 1000 + i);
  }
  return text;
}

module.exports = { generateSource };
